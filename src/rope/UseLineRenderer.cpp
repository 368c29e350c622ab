/*
 * Keeps the rope as an ordered list of index ranges over its links, each drawn by its own line
 * component. begin makes one range over all links, Split replaces a range by what is left on
 * either side of the cut link, and refresh rebuilds each line's points from the links' positions
 * every frame. Link indices stay fixed after begin, so a cut changes ranges but not the link list.
 */
#include "rope/UseLineRenderer.h"

namespace plimo {

void UseLineRenderer::begin(std::vector<Object*> links, LineDrawer& line, float halfLength, Object* start,
                            Object* end) {
    links_ = std::move(links);
    halfLength_ = halfLength;
    start_ = start;
    end_ = end;
    pieces_.clear();
    if (!links_.empty()) pieces_.push_back({0, links_.size() - 1, &line, nullptr});
    refresh();
}

void UseLineRenderer::Split(const std::string& chainName, bool newMatPerChunk) {
    size_t cut = 0;
    while (cut < links_.size() && links_[cut]->name() != chainName) ++cut;
    if (cut == links_.size()) return;
    for (size_t p = 0; p < pieces_.size(); ++p) {
        // A copy, because the erase below would leave a reference dangling. A link cut earlier
        // lies in no range, so cutting it again changes no piece.
        Piece piece = pieces_[p];
        if (cut < piece.first || cut > piece.last) continue;
        std::shared_ptr<Color> before = piece.material, after = piece.material;
        if (newMatPerChunk) {
            // The colour is fixed at this moment: a later change of ropeMat no longer reaches
            // either piece.
            const Color now = piece.material ? *piece.material : ropeMat;
            before = std::make_shared<Color>(now);
            after = std::make_shared<Color>(now);
        }
        std::vector<Piece> parts;
        // With links 0 to 9, a cut at 4 leaves 0-3 and 5-9, while a cut at 0 leaves only 1-9. The
        // first part left keeps the old line component, and a second one gets a new component.
        if (cut > piece.first) parts.push_back({piece.first, cut - 1, nullptr, before});
        if (cut < piece.last) parts.push_back({cut + 1, piece.last, nullptr, after});
        if (parts.empty()) {
            piece.line->points.clear();
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
        } else {
            parts[0].line = piece.line;
            if (parts.size() > 1) {
                LineDrawer& extra = object().add<LineDrawer>();
                extra.width = piece.line->width;
                extra.glow = piece.line->glow;
                extra.worldSpace = true;
                parts[1].line = &extra;
            }
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(p), parts.begin(), parts.end());
        }
        break;
    }
    refresh();
}

void UseLineRenderer::refresh() {
    for (Piece& piece : pieces_) {
        std::vector<Vec3>& pts = piece.line->points;
        pts.clear();
        piece.line->color = piece.material ? *piece.material : ropeMat;
        piece.line->width = ropeWidth;
        // `shown` stops at the first inactive link, so the line grows link by link as the rope is
        // laid.
        size_t shown = piece.first;
        while (shown <= piece.last && links_[shown]->activeInHierarchy()) ++shown;
        if (shown == piece.first) continue;  // not shown yet: the rope is still being laid
        if (piece.first == 0 && start_) pts.push_back(start_->position());
        for (size_t k = piece.first; k < shown; ++k) pts.push_back(links_[k]->position());
        // Reached only by the piece that still has the rope's last link, once that link shows.
        if (shown == links_.size() && end_) pts.push_back(end_->position());
        if (pts.size() == 1) {
            // A lone link with no point to hang from: from one of its ends to the other.
            const Object& lone = *links_[piece.first];
            pts = {lone.toWorld({-halfLength_, 0, 0}), lone.toWorld({halfLength_, 0, 0})};
        }
    }
}

std::string UseLineRenderer::pieceFirst(size_t i) const { return links_.at(pieces_.at(i).first)->name(); }
std::string UseLineRenderer::pieceLast(size_t i) const { return links_.at(pieces_.at(i).last)->name(); }

}  // namespace plimo
