/*
 * Builds props as child nodes, one for each coloured shape. AddFurnitureShapes finds a kind's
 * pieces in a constant table and hands them one at a time to AddPiece, which creates, places and
 * renders each; AddPieces does the same for a list from the caller. Positions are relative to the
 * parent, with the floor at y = 0 and the front of a prop towards -z. Without a material from the
 * caller, each piece adds its own to the store.
 */
#include "game/scenes/scene_props.h"

#include <map>
#include <vector>

namespace dw {

using namespace shapes;

namespace {

const Color kWood{0.62f, 0.42f, 0.25f, 1};
const Color kDarkWood{0.42f, 0.27f, 0.16f, 1};
const Color kLinen{0.96f, 0.94f, 0.88f, 1};
const Color kRed{0.82f, 0.30f, 0.26f, 1};
const Color kSky{0.55f, 0.75f, 0.92f, 1};
const Color kWhite{0.93f, 0.95f, 0.97f, 1};
const Color kSteel{0.55f, 0.58f, 0.62f, 1};
const Color kGreen{0.36f, 0.66f, 0.32f, 1};
const Color kClay{0.78f, 0.45f, 0.30f, 1};
const Color kGold{0.98f, 0.80f, 0.35f, 1};
const Color kYellow{0.98f, 0.86f, 0.25f, 1};
const Color kOrange{0.95f, 0.55f, 0.18f, 1};
const Color kGrey{0.66f, 0.66f, 0.70f, 1};
const Color kPink{0.94f, 0.66f, 0.70f, 1};
const Color kBrown{0.58f, 0.38f, 0.22f, 1};
const Color kBlue{0.30f, 0.45f, 0.78f, 1};

// Four legs under a top of size w × d at height h.
std::vector<Piece> Legs(float w, float d, float h, Color c) {
    std::vector<Piece> legs;
    // Leg centres sit 0.06 inside the edges. With w = 0.55 they are at x = ±0.215, so a leg 0.08
    // thick ends at 0.255, just short of the edge at 0.275.
    for (float x : {-w / 2 + 0.06f, w / 2 - 0.06f})
        for (float z : {-d / 2 + 0.06f, d / 2 - 0.06f})
            legs.push_back({kBox, {x, h / 2, z}, {0.08f, h, 0.08f}, c});
    return legs;
}

const std::map<std::string, std::vector<Piece>>& Furniture() {
    // The lambda fills the table on the first call. Later calls return the same constant map, so
    // iterators into it stay valid.
    static const std::map<std::string, std::vector<Piece>> table = [] {
        std::map<std::string, std::vector<Piece>> t;
        // Shapes are centred on their position, so a piece stands on the floor when its y is half
        // its height: the frame is 0.36 high at y = 0.18. The mattress is shifted by -0.05 in z to
        // end at 0.875, before the headboard starts at 0.89.
        t["Bed"] = {{kBox, {0, 0.18f, 0}, {1.1f, 0.36f, 2.0f}, kWood},
                    {kBox, {0, 0.45f, 0.95f}, {1.1f, 0.9f, 0.12f}, kDarkWood},
                    {kBox, {0, 0.42f, -0.05f}, {1.0f, 0.16f, 1.85f}, kLinen},
                    {kBox, {0, 0.54f, 0.68f}, {0.75f, 0.14f, 0.34f}, kSky},
                    {kBox, {0, 0.52f, -0.35f}, {1.04f, 0.1f, 1.2f}, kRed}};
        t["Refrigerator"] = {{kBox, {0, 0.9f, 0}, {0.8f, 1.8f, 0.7f}, kWhite},
                             {kBox, {0, 1.22f, -0.36f}, {0.78f, 0.03f, 0.02f}, kSteel},
                             {kBox, {-0.28f, 1.45f, -0.37f}, {0.05f, 0.3f, 0.05f}, kSteel},
                             {kBox, {-0.28f, 0.85f, -0.37f}, {0.05f, 0.4f, 0.05f}, kSteel}};
        // The gold disc tops out at 0.04 and the red one at 0.03. At equal heights the two
        // surfaces would flicker against each other.
        t["Carpet"] = {{kCylinder, {0, 0.015f, 0}, {2.3f, 0.03f, 1.6f}, kRed},
                       {kCylinder, {0, 0.03f, 0}, {1.6f, 0.02f, 1.0f}, kGold}};
        t["Potted"] = {{kCylinder, {0, 0.18f, 0}, {0.42f, 0.36f, 0.42f}, kClay},
                       {kBall, {0, 0.6f, 0}, {0.62f, 0.55f, 0.62f}, kGreen},
                       {kBall, {0.12f, 0.86f, 0.05f}, {0.38f, 0.36f, 0.38f}, kGreen}};
        std::vector<Piece> chair = {{kBox, {0, 0.48f, 0}, {0.55f, 0.08f, 0.55f}, kWood},
                                    {kBox, {0, 0.85f, 0.24f}, {0.55f, 0.65f, 0.07f}, kWood}};
        // The legs are 0.46 high and the seat's underside is at 0.44, so they run 0.02 into it and
        // leave no gap.
        for (const Piece& leg : Legs(0.55f, 0.55f, 0.46f, kDarkWood)) chair.push_back(leg);
        t["Chair"] = chair;
        t["Book"] = {{kBox, {0, 0.05f, 0}, {0.5f, 0.1f, 0.36f}, kBlue},
                     {kBox, {0.02f, 0.15f, 0}, {0.46f, 0.09f, 0.34f}, kRed, {0, 12, 0}},
                     {kBox, {0, 0.24f, 0.01f}, {0.44f, 0.08f, 0.32f}, kGreen, {0, -8, 0}}};
        // Turning the cylinder 90 degrees about x lays its axis along z, so the y scale becomes
        // the depth. The case reaches z = -0.07 and the face -0.08, which keeps the face visible.
        t["AlarmClock"] = {{kCylinder, {0, 0.2f, 0}, {0.34f, 0.34f, 0.14f}, kRed, {90, 0, 0}},
                           {kCylinder, {0, 0.2f, -0.06f}, {0.27f, 0.27f, 0.04f}, kLinen, {90, 0, 0}},
                           {kBall, {-0.12f, 0.38f, 0}, {0.1f, 0.1f, 0.1f}, kGold},
                           {kBall, {0.12f, 0.38f, 0}, {0.1f, 0.1f, 0.1f}, kGold}};
        t["PenContainer"] = {{kCylinder, {0, 0.14f, 0}, {0.22f, 0.28f, 0.22f}, kSky},
                             {kBox, {0.03f, 0.34f, 0}, {0.03f, 0.3f, 0.03f}, kYellow, {0, 0, 10}},
                             {kBox, {-0.04f, 0.33f, 0.02f}, {0.03f, 0.28f, 0.03f}, kRed, {0, 0, -12}}};
        t["Mirror"] = {{kBox, {0, 1.3f, 0}, {0.7f, 1.1f, 0.06f}, kGold},
                       {kBox, {0, 1.3f, -0.03f}, {0.58f, 0.96f, 0.02f}, kSky}};
        // The shade starts at y = 1.34 and the glowing ball at 1.29, so the ball shows a little
        // below the rim.
        t["Lamp"] = {{kCylinder, {0, 0.03f, 0}, {0.4f, 0.06f, 0.4f}, kDarkWood},
                     {kCylinder, {0, 0.75f, 0}, {0.06f, 1.4f, 0.06f}, kDarkWood},
                     {kGlow, {0, 1.38f, 0}, {0.18f, 0.18f, 0.18f}, kGold},
                     {kCone, {0, 1.55f, 0}, {0.6f, 0.42f, 0.6f}, kLinen}};
        // The beak's cone is laid along z and spans -0.39 to -0.25. The head ends at -0.29, so the
        // base of the beak is buried in it.
        t["DuckToy"] = {{kBall, {0, 0.18f, 0}, {0.42f, 0.34f, 0.5f}, kYellow},
                        {kBall, {0, 0.42f, -0.16f}, {0.26f, 0.26f, 0.26f}, kYellow},
                        {kCone, {0, 0.42f, -0.32f}, {0.1f, 0.14f, 0.1f}, kOrange, {-90, 0, 0}}};
        t["MouseToy"] = {{kBall, {0, 0.16f, 0}, {0.34f, 0.3f, 0.5f}, kGrey},
                         {kBall, {-0.1f, 0.32f, -0.18f}, {0.14f, 0.14f, 0.05f}, kPink},
                         {kBall, {0.1f, 0.32f, -0.18f}, {0.14f, 0.14f, 0.05f}, kPink},
                         {kBox, {0, 0.08f, 0.34f}, {0.03f, 0.03f, 0.3f}, kPink}};
        t["BearToy"] = {{kBall, {0, 0.24f, 0}, {0.44f, 0.48f, 0.38f}, kBrown},
                        {kBall, {0, 0.62f, 0}, {0.36f, 0.34f, 0.32f}, kBrown},
                        {kBall, {-0.14f, 0.8f, 0}, {0.12f, 0.12f, 0.08f}, kBrown},
                        {kBall, {0.14f, 0.8f, 0}, {0.12f, 0.12f, 0.08f}, kBrown},
                        {kBall, {0, 0.58f, -0.16f}, {0.12f, 0.1f, 0.08f}, kLinen}};
        return t;
    }();
    return table;
}

}  // namespace

Node* AddPiece(Node* parent, TemplateStore& store, const Piece& piece, MaterialPtr material) {
    // The node takes the mesh name, so pieces of the same shape under one parent share a name and
    // can't be told apart by it.
    Node* n = parent->CreateChild(piece.mesh);
    n->SetLocalPosition(piece.position);
    n->SetLocalEulerAngles(piece.euler);
    n->SetLocalScale(piece.scale);
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = piece.mesh;
    // A given material replaces the piece's colour entirely. Otherwise the store gains one entry
    // per call, even for a mesh and colour it already has.
    r->material = material ? std::move(material) : store.AddMaterial(piece.mesh, piece.color);
    return n;
}

void AddPieces(Node* parent, TemplateStore& store, std::initializer_list<Piece> pieces) {
    for (const Piece& p : pieces) AddPiece(parent, store, p);
}

bool AddFurnitureShapes(Node* parent, TemplateStore& store, const std::string& kind, MaterialPtr material) {
    auto it = Furniture().find(kind);
    // An unknown kind returns before any node is made, so the parent is left unchanged. The match
    // is exact, including case.
    if (it == Furniture().end()) return false;
    // The material is copied for each piece because AddPiece moves from its parameter. Moving it
    // here would leave later pieces with null, and they would fall back to their own colours.
    for (const Piece& p : it->second) AddPiece(parent, store, p, material);
    return true;
}

}  // namespace dw
