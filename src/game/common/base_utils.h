// Small lookups shared by the game's subsystems.
#pragma once

#include "game/board/floor_info.h"
#include "game/collection/article_types.h"

namespace dw {

struct ArticleInfo;

class BaseUtils {
  public:
    // A snapshot of a cell: all seven fields copied, the nodes shared, not copied.
    static FloorInfo GetNewFloorInfo(const FloorInfo& current) { return current; }

    // The current catalogue's own record of a kind; any kind outside 1..20 gets the coin's.
    // Without a loaded catalogue, a blank record of the kind.
    static ArticleInfo& GetArticleInfo(ArticleType type);
    // The first fragment with this id in the story of this type; a blank horse fragment (id 0,
    // no text) when the story set lacks it.
    static const DreamFragmentInfo& GetFragmentInfo(DreamFragmentType type, int id);
};

}  // namespace dw
