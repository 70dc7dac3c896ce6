// The resource store: assets by name. A name is the file name without its extension of any
// file under the assets root, or that file's path under the root ("Language/Language_EN", the
// folders matched whatever their case); typed assets are made from the file's text by a loader
// registered for their type and cached by name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace dw {

class Resources {
  public:
    // The assets root (default "assets" in the working folder). Drops the index and the cache.
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // The text of the asset called name. When two files share a name, the first in sorted path
    // order wins and the clash is logged once, when the index is built.
    static std::optional<std::string> LoadText(std::string_view name);
    // The file the asset called name stands for, for assets read in pieces (streamed music).
    static std::optional<std::string> FileOf(std::string_view name);

    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& text)> loader) {
        RegisterErased(typeid(T),
                       [loader = std::move(loader)](const std::string& text) -> std::shared_ptr<void> {
                           return loader(text);
                       });
    }

    // The cached asset, else one made by T's loader. Null when the asset is missing, there is
    // no loader for T, the loader fails, or the name is already cached as another type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), name));
    }

    // Puts an asset made in memory under name, replacing whatever was cached there.
    template <class T>
    static void Register(std::string name, std::shared_ptr<T> asset) {
        RegisterAsset(typeid(T), std::move(name), std::move(asset));
    }

    // Empties the cache (loaders stay registered).
    static void ClearCache();

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&)>;
    static void RegisterErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name);
    static void RegisterAsset(std::type_index type, std::string name, std::shared_ptr<void> asset);
};

}  // namespace dw
