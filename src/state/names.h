// Names the logic and the content share: scenes, objects looked up by name, children looked up
// under a known object, and animation parameters. Exact and case-sensitive.
#pragma once

#include <string_view>

namespace plimo::names {

// Scenes.
inline constexpr std::string_view MenuScene = "menu";        ///< the main menu
inline constexpr std::string_view MenuSceneCapital = "Menu";  ///< loaded by the settings scene
inline constexpr std::string_view StartScene = "giris";       ///< the entrance, behind the main menu's back button
inline constexpr std::string_view RopeDemoScene = "1";       ///< the second controller's scene

// The game's store page: the link's prefix and the game's application id.
inline constexpr std::string_view StorePageLink = "market://details?id=";
inline constexpr std::string_view AppId = "com.plimo.game";

// Objects looked up by name.
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view MainCamera = "Main Camera";
inline constexpr std::string_view JumpSound = "JumpSound";
inline constexpr std::string_view GroundHitSmoke = "GroundHitSmoke";
inline constexpr std::string_view ExcoSound = "ExcoSound";
inline constexpr std::string_view carkSound = "carkSound";
inline constexpr std::string_view LazerSound = "LazerSound";
inline constexpr std::string_view ResetLazerSound = "ResetLazerSound";
inline constexpr std::string_view YaySound = "YaySound";
inline constexpr std::string_view watter = "watter";
inline constexpr std::string_view ShootTransfor = "ShootTransfor";
inline constexpr std::string_view FlightCar = "FlightCar";
inline constexpr std::string_view DoorLeft = "DoorLeft";
inline constexpr std::string_view DoorRight = "DoorRight";
inline constexpr std::string_view Boss = "Boss";
inline constexpr std::string_view restart = "restart";  ///< the failure panel's restart button

// Names the logic gives or tests.
inline constexpr std::string_view StartPoint = "StartPoint";  ///< a checkpoint that never counts
inline constexpr std::string_view dragger = "dragger";
inline constexpr std::string_view ChainsHolder = "Chains Holder";
inline constexpr std::string_view AvailableChainsHolder =
    "Available Chains Holder";                              ///< the rope builder's pool of links
inline constexpr std::string_view AlwaysContinue = "Dolu";  ///< checkName of balloon and boss levels

// Children looked up under a known object.
inline constexpr std::string_view Text = "Text";
inline constexpr std::string_view Image = "Image";
inline constexpr std::string_view HomeText = "Home/Text";
inline constexpr std::string_view FailedText = "Text (1)";
inline constexpr std::string_view NextLevelText = "Button/Text";
inline constexpr std::string_view CongratulationsText = "Text (2)";
inline constexpr std::string_view lock = "lock";
inline constexpr std::string_view locket = "locket";
inline constexpr std::string_view Lock = "Lock";
inline constexpr std::string_view Locket = "Locket";

// Animation parameters (all boolean).
inline constexpr std::string_view Touch = "Touch";
inline constexpr std::string_view Touched = "Touched";
inline constexpr std::string_view lazer = "lazer";
inline constexpr std::string_view wda = "wda";
inline constexpr std::string_view de = "de";
inline constexpr std::string_view ed = "ed";
inline constexpr std::string_view icerde = "icerde";
inline constexpr std::string_view cameratime = "cameratime";
inline constexpr std::string_view LocketParameter = "Locket";
inline constexpr std::string_view isBuy = "isBuy";

}  // namespace plimo::names
