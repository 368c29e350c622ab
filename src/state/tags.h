// Tags the logic compares on contact, and the content gives its objects. Exact and
// case-sensitive.
#pragma once

#include <string_view>

namespace plimo::tags {

inline constexpr std::string_view Player = "Player";          ///< the ball
inline constexpr std::string_view Ground = "Ground";          ///< floors: the ball may jump again
inline constexpr std::string_view star = "star";              ///< collectable stars
inline constexpr std::string_view Finish = "Finish";          ///< the finish flag
inline constexpr std::string_view Death = "Death";            ///< deadly objects
inline constexpr std::string_view CheckPoint = "CheckPoint";  ///< checkpoints (and the start marker)
inline constexpr std::string_view water = "water";            ///< water volumes
inline constexpr std::string_view yay = "yay";                ///< springs
inline constexpr std::string_view rightyay = "rightyay";      ///< springs facing the other way
inline constexpr std::string_view Boss = "Boss";              ///< the bullet boss
inline constexpr std::string_view bird = "bird";              ///< enemies removed by a touch
inline constexpr std::string_view flower = "flower";          ///< enemies whose parent a touch removes
inline constexpr std::string_view exCorona = "exCorona";      ///< the stompable part of an enemy
inline constexpr std::string_view Eninfo = "Eninfo";          ///< areas near a danger: fright
inline constexpr std::string_view cark = "cark";              ///< saw areas: fright and saw sound
inline constexpr std::string_view noneFollow = "noneFollow";  ///< camera stop zones
inline constexpr std::string_view pestil = "pestil";
inline constexpr std::string_view Left = "Left";              ///< turn markers
inline constexpr std::string_view Right = "Right";
inline constexpr std::string_view mermi = "mermi";            ///< bullets
inline constexpr std::string_view ReBullets = "ReBullets";    ///< bullet removers
inline constexpr std::string_view tack = "tack";              ///< draggable bodies
inline constexpr std::string_view candy = "candy";
inline constexpr std::string_view rope2D = "rope2D";          ///< rope links a cut may cut

}  // namespace plimo::tags
