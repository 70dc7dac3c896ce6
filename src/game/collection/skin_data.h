// The skins: alternative player models, in screen order.
#pragma once

#include <vector>

namespace dw {

class Node;

struct SkinInfo {
    int id = 0;
    bool isUnlock = false;
    bool isUse = false;
    Node* model = nullptr;  // the model template; kept in the record, never read back
    int imageIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("isUnlock", isUnlock);
        v("isUse", isUse);
        v("model", model);
        v("imageIndex", imageIndex);
    }
};

struct SkinData {
    std::vector<SkinInfo> skinInfos;

    template <class V>
    void Fields(V& v) {
        v("skinInfos", skinInfos);
    }
};

}  // namespace dw
