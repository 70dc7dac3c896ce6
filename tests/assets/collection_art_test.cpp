// The committed collection pictures: every file the screens ask for is there at its size with
// something drawn in it, and each story's jigsaw pieces tile the whole picture, so a tap
// hit-tested at alpha 0.5 lands on exactly one piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

const std::string kUi = std::string(DRIFTWOOD_ASSETS) + "/ui/";

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // four bytes a pixel, top row first
    bool loaded = false;
    unsigned char Alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

Rgba Load(const std::string& relative) {
    Rgba image;
    int channels = 0;
    stbi_uc* data = stbi_load((kUi + relative).c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return image;
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    image.loaded = true;
    return image;
}

std::string Numbered(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

struct Expected {
    std::string file;
    int size;
    bool transparentCorners;  // a sticker on a clear background
};

std::vector<Expected> AllPictures() {
    std::vector<Expected> all;
    for (int i = 0; i <= 20; ++i) all.push_back({Numbered("items/item_%02d.png", i), 256, true});
    for (int i = 0; i <= 12; ++i) all.push_back({Numbered("furniture/furniture_%02d.png", i), 512, true});
    for (int i = 0; i <= 4; ++i) all.push_back({Numbered("skins/skin_%d.png", i), 256, true});
    for (int s = 0; s <= 2; ++s) {
        all.push_back({Numbered("stories/story_%d.png", s), 256, true});
        all.push_back({Numbered("stories/story_%d_full.png", s), 768, false});
        for (int k = 1; k <= 9; ++k)
            all.push_back({Numbered("stories/story_%d_piece_", s) + std::to_string(k) + ".png", 384, true});
    }
    return all;
}

TEST(CollectionArt, EveryPictureIsThereAtItsSizeAndDrawn) {
    const std::vector<Expected> all = AllPictures();
    EXPECT_EQ(all.size(), 21u + 13u + 5u + 3u * 11u);
    for (const Expected& e : all) {
        SCOPED_TRACE(e.file);
        const Rgba image = Load(e.file);
        ASSERT_TRUE(image.loaded) << stbi_failure_reason();
        EXPECT_EQ(image.width, e.size);
        EXPECT_EQ(image.height, e.size);
        // Drawn: a good share of solid pixels, and more than one colour among them.
        size_t solid = 0;
        bool varied = false;
        const unsigned char* first = nullptr;
        for (size_t p = 0; p < image.pixels.size(); p += 4) {
            const unsigned char* px = &image.pixels[p];
            if (px[3] < 250) continue;
            ++solid;
            if (!first) first = px;
            if (px[0] != first[0] || px[1] != first[1] || px[2] != first[2]) varied = true;
        }
        EXPECT_GT(solid, static_cast<size_t>(e.size) * e.size / 10);
        EXPECT_TRUE(varied);
        if (e.transparentCorners) {
            EXPECT_EQ(image.Alpha(0, 0), 0);
            EXPECT_EQ(image.Alpha(e.size - 1, e.size - 1), 0);
        } else {
            EXPECT_EQ(image.Alpha(0, 0), 255);
            EXPECT_EQ(image.Alpha(e.size / 2, e.size / 2), 255);
        }
    }
}

constexpr int kCell = 256;
constexpr int kMargin = 64;
constexpr int kFull = 3 * kCell;

TEST(CollectionArt, JigsawPiecesCoverEachPixelOfTheirStoryExactlyOnce) {
    for (int s = 0; s <= 2; ++s) {
        SCOPED_TRACE("story " + std::to_string(s));
        std::vector<Rgba> pieces;
        for (int k = 1; k <= 9; ++k) {
            pieces.push_back(
                Load("stories/story_" + std::to_string(s) + "_piece_" + std::to_string(k) + ".png"));
            ASSERT_TRUE(pieces.back().loaded);
            ASSERT_EQ(pieces.back().width, kCell + 2 * kMargin);
        }
        std::vector<int> hits(static_cast<size_t>(kFull) * kFull, 0);
        for (int k = 1; k <= 9; ++k) {
            const Rgba& piece = pieces[k - 1];
            const int left = (k - 1) % 3 * kCell - kMargin;
            const int top = (k - 1) / 3 * kCell - kMargin;
            for (int y = 0; y < piece.height; ++y) {
                for (int x = 0; x < piece.width; ++x) {
                    if (piece.Alpha(x, y) < 128) continue;
                    const int fx = left + x, fy = top + y;
                    // Nothing of a piece shows outside the picture.
                    ASSERT_TRUE(fx >= 0 && fy >= 0 && fx < kFull && fy < kFull)
                        << "piece " << k << " reaches outside at " << fx << "," << fy;
                    ++hits[static_cast<size_t>(fy) * kFull + fx];
                }
            }
            // The centre of its own cell is its own.
            EXPECT_GE(piece.Alpha(kMargin + kCell / 2, kMargin + kCell / 2), 128) << "piece " << k;
        }
        int uncovered = 0, doubled = 0;
        for (int h : hits) {
            uncovered += h == 0;
            doubled += h > 1;
        }
        EXPECT_EQ(uncovered, 0);
        EXPECT_EQ(doubled, 0);
    }
}

TEST(CollectionArt, InnerPiecesInterlockWithTheirNeighbours) {
    // The middle piece reaches into its neighbours' cells somewhere (a tab) and gives up part of
    // its own cell somewhere (a notch): a plain grid would not read as a jigsaw.
    for (int s = 0; s <= 2; ++s) {
        const Rgba middle = Load("stories/story_" + std::to_string(s) + "_piece_5.png");
        ASSERT_TRUE(middle.loaded);
        int outside = 0, missing = 0;
        for (int y = 0; y < middle.height; ++y) {
            for (int x = 0; x < middle.width; ++x) {
                const bool inCell =
                    x >= kMargin && y >= kMargin && x < kMargin + kCell && y < kMargin + kCell;
                const bool on = middle.Alpha(x, y) >= 128;
                outside += on && !inCell;
                missing += !on && inCell;
            }
        }
        EXPECT_GT(outside, 1000) << "story " << s;
        EXPECT_GT(missing, 1000) << "story " << s;
    }
}

}  // namespace
