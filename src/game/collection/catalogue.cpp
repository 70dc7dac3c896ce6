/*
 * Teaches the resource store to read the item catalogue and the stories from JSON, and turns a
 * story's stored text into the text shown. An asset that does not parse is logged and comes back
 * as null.
 */
#include "game/collection/catalogue.h"

#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace dw {

namespace {

template <class T>
void RegisterJsonLoader(const char* what) {
    // The loader keeps the pointer `what`, not a copy, so pass a string literal or something that
    // lives as long.
    Resources::RegisterLoader<T>([what](const std::string& text) -> std::shared_ptr<T> {
        auto asset = std::make_shared<T>();
        std::string error;
        if (!FromJson(text, *asset, &error)) {
            Log::Error(std::string(what) + " asset does not read: " + error);
            return nullptr;
        }
        return asset;
    });
}

}  // namespace

// "a`hh`b" becomes "a", a newline and "b"; two marks in a row give an empty line.
std::string StoryText(std::string_view completeStory) {
    constexpr std::string_view kBreak = "`hh`";
    std::string out;
    out.reserve(completeStory.size());
    size_t from = 0;
    for (size_t at = completeStory.find(kBreak); at != std::string_view::npos;
         at = completeStory.find(kBreak, from)) {
        out.append(completeStory.substr(from, at - from));
        out += '\n';
        from = at + kBreak.size();
    }
    out.append(completeStory.substr(from));
    return out;
}

void RegisterCatalogueLoaders() {
    RegisterJsonLoader<ArticleData>("Item catalogue");
    RegisterJsonLoader<PlotData>("Story");
}

}  // namespace dw
