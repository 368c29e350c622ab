// Draws a rope's links as one line on its holder, and splits it in two at a cut link. Each
// piece is a line component of the holder through the centres of its shown links, from the
// point the rope hangs from to the point at its other end where it is still held there. A
// piece ends at a link's centre where it was cut: a link's far end may point anywhere once it
// hangs free, and the line would fold back on itself there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class UseLineRenderer : public Behaviour {
public:
    static constexpr const char* kType = "UseLineRenderer";

    /// The rope's material: the colour of every piece that shares it (a piece split off with
    /// its own copy keeps the colour it had then).
    Color ropeMat;
    float ropeWidth = 0.1f;  ///< world units

    static void declare(Declaration<UseLineRenderer>& d) {
        d.field("ropeMat", &UseLineRenderer::ropeMat).field("ropeWidth", &UseLineRenderer::ropeWidth);
    }

    /// The rope's links in order, the line that draws them whole, half a link's length (in the
    /// link's own space), and the points its ends hang from (null for a free end).
    void begin(std::vector<Object*> links, LineDrawer& line, float halfLength, Object* start = nullptr,
               Object* end = nullptr);
    /// Splits the piece holding the link named `chainName` into the links before it and those
    /// after it; the cut link is drawn by neither. `newMatPerChunk`: both pieces get their own
    /// copy of the material, else they go on sharing the one they had.
    void Split(const std::string& chainName, bool newMatPerChunk);
    /// Puts every piece's points on its links' current places.
    void refresh();

    void onFrame() override { refresh(); }

    /// The pieces drawn, in order along the rope.
    size_t pieceCount() const { return pieces_.size(); }
    /// Names of the first and last link of piece `i`.
    std::string pieceFirst(size_t i) const;
    std::string pieceLast(size_t i) const;
    const LineDrawer& pieceLine(size_t i) const { return *pieces_.at(i).line; }

private:
    struct Piece {
        size_t first = 0, last = 0;  // link indices, both drawn
        LineDrawer* line = nullptr;
        std::shared_ptr<Color> material;  // null: the rope's own `ropeMat`
    };
    std::vector<Object*> links_;
    std::vector<Piece> pieces_;
    float halfLength_ = 0.0f;
    Object* start_ = nullptr;
    Object* end_ = nullptr;
};

}  // namespace plimo
