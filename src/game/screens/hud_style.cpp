/*
 * Builds the display's buttons and animates their squash. StyleButton puts the picture on a "Face"
 * child and hands that face to a PressFeedback, which scales it every frame: a click starts a
 * timed spring, and without one the scale eases towards the held or resting size.
 */
#include "game/screens/hud_style.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/ui/ui.h"

namespace dw {

Button* StyleButton(Node* node, const char* panel, const char* icon, Color iconColor, float iconTurn,
                    float iconShare) {
    Node* face = node->CreateChild("Face");
    auto* faceRect = face->AddComponent<RectTransform>();
    faceRect->SetAnchors(Vec2(0), Vec2(1));
    faceRect->SetSizeDelta(Vec2(0));
    auto* panelImage = face->AddComponent<Image>();
    panelImage->sprite = panel;
    panelImage->color = Color(1.0f);

    Node* iconNode = face->CreateChild("Icon");
    auto* iconRect = iconNode->AddComponent<RectTransform>();
    // The margin is split between both sides: a share of 0.62 leaves 0.19, so the icon spans 0.19
    // to 0.81 of the face.
    const float margin = (1.0f - iconShare) / 2;
    iconRect->SetAnchors(Vec2(margin), Vec2(1.0f - margin));
    iconRect->SetSizeDelta(Vec2(0));
    iconNode->SetLocalEulerAngles(Vec3(0, 0, iconTurn));
    auto* iconImage = iconNode->AddComponent<Image>();
    iconImage->sprite = icon;
    iconImage->color = iconColor;
    iconImage->preserveAspect = true;
    iconImage->raycastTarget = false;

    auto* button = node->AddComponent<Button>();
    button->targetGraphic = panelImage;
    auto* feedback = node->AddComponent<PressFeedback>();
    feedback->faces.push_back(face);
    return button;
}

void PressFeedback::Start() {
    if (auto* button = node()->GetComponent<Button>())
        button->onClick.AddListener([this] { spring_ = kSpringSeconds; });
}

bool PressFeedback::PointerHolds() const {
    Vec2 point;
    if (Input::touchCount() > 0)
        point = Input::GetTouch(0).position;
    else if (Input::GetMouseButton(0))
        point = Input::mousePosition();
    else
        return false;
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(point);
    // Only the frontmost hit counts, so a button covered by another raycast target isn't held. The
    // hit is usually the face, hence the walk up the parents.
    if (hits.empty()) return false;
    for (Node* n = hits.front().node; n; n = n->parent())
        if (n == node()) return true;
    return false;
}

void PressFeedback::Update() {
    float target = 1.0f;
    if (spring_ > 0.0f) {
        // A damped bounce: down to the held squash, a little past rest, then settled.
        spring_ = std::max(0.0f, spring_ - static_cast<float>(Time::deltaTime()));
        // t runs from 0 to 1: the scale starts at 0.9, passes 1 near t = 0.33, is about 1.035 at
        // 0.5 and ends at exactly 1, so easing takes over without a jump.
        const float t = 1.0f - spring_ / kSpringSeconds;
        target = 1.0f - (1.0f - kHeldScale) * std::cos(t * 4.7f) * (1.0f - t);
        scale_ = target;
    } else {
        if (PointerHolds()) target = kHeldScale;
        // Quick in, quick out, framerate independent.
        const float k = 1.0f - std::exp(-static_cast<float>(Time::deltaTime()) * 30.0f);
        // At 60 frames a second k is about 0.39; two such steps cover the same 63% as one step at
        // 30.
        scale_ += (target - scale_) * k;
    }
    for (Node* face : faces) face->SetLocalScale(Vec3(scale_, scale_, 1.0f));
}

}  // namespace dw
