// The pictures of the picture scenes: logos, title and its menu words, loading pictures, game
// over, the results background and the fourteen ending pictures. Each says what it is in the
// game's face and shows a little art of its own; every one keeps a 2-pixel black border, so its
// key pixel is black and never appears in the body.
#include <cstdio>
#include <string>

#include "tools/make-data-tree/lettering.hpp"
#include "tools/make-data-tree/pictures.hpp"

namespace datatree {

namespace {

constexpr Rgb kInk{250, 250, 250};
constexpr Rgb kShade{24, 24, 40};
constexpr Rgb kSkin{240, 200, 170};
constexpr Rgb kStone{70, 70, 96};
constexpr Rgb kStoneDark{20, 20, 36};

// The keys that end the game-over and results pictures (any of X, Z, S, C held).
constexpr const char32_t* kGoOn = U"Z・X・S・Cキーでタイトルへ";

void put(Tree& tree, const std::string& path, const Image& image, int bits) {
  tree.add(path, encodeBmp(image, bits));
}

void finish(Tree& tree, const std::string& path, Image& img, int bits) {
  img.border(2, kBlack);
  put(tree, path, img, bits);
}

// A caption band along the bottom of an ending picture.
void caption(Image& img, std::u32string_view text) {
  img.fill(0, 200, 319, 229, {16, 16, 28});
  drawText(img, 160, 207, text, 14, kInk);
}

Image logo(Rgb background, Rgb mark, std::u32string_view name, bool round) {
  Image img(320, 240, background);
  if (round) {
    img.ring(320, 180, 34, 44, mark);
    img.ring(320, 180, 0, 20, mark);
  } else {
    for (int d = 0; d <= 40; ++d) img.fill(160 - d, 50 + d, 160 + d, 50 + d, mark);
    for (int d = 0; d <= 40; ++d) img.fill(160 - (40 - d), 91 + d, 160 + (40 - d), 91 + d, mark);
    img.ring(320, 182, 0, 14, background);
  }
  drawText(img, 160, 150, name, 48, kInk, Anchor::Centre, &kShade);
  return img;
}

Image loading(Rgb background, std::u32string_view mode, std::u32string_view hint) {
  Image img(320, 240, background);
  const Rgb dark = scaled(background, 60, 100);
  img.fill(0, 180, 319, 239, dark);
  tower(img, 60, 180, 24, 90, scaled(background, 130, 100), dark);
  castle(img, 250, 180, 90, scaled(background, 130, 100), dark);
  drawText(img, 160, 60, mode, 24, kInk, Anchor::Centre, &kShade);
  drawText(img, 160, 110, U"読み込み中……", 16, kInk);
  drawText(img, 160, 200, hint, 12, kInk);
  return img;
}

// The fourteen ending pictures: the story's close, the cast, the monsters, and the end.
Image ending(int k) {
  Image img(320, 240);
  const Rgb heroine = kCharacterColours[0], master{110, 120, 170}, sister{230, 230, 245};
  switch (k) {
    case 0:  // the castle at dawn
      bands(img, 0, 199, {60, 60, 120}, {250, 170, 110}, 10);
      img.ring(320, 300, 0, 30, {255, 230, 150});
      castle(img, 160, 170, 150, {60, 50, 70}, {20, 16, 28});
      img.fill(0, 170, 319, 199, {50, 70, 50});
      caption(img, U"冥府の門は、再び閉ざされた。");
      break;
    case 1:  // graves under the moon
      bands(img, 0, 199, {16, 20, 60}, {60, 70, 120}, 8);
      img.ring(520, 80, 0, 16, {240, 240, 210});
      img.ring(530, 72, 0, 14, {16, 20, 60});
      img.fill(0, 160, 319, 199, {40, 60, 40});
      for (int x : {60, 130, 200, 270}) {
        img.fill(x - 10, 130, x + 10, 165, {150, 150, 160});
        img.ring(2 * x + 1, 261, 0, 10, {150, 150, 160});
        img.fill(x - 1, 122, x + 1, 150, {90, 90, 100});
        img.fill(x - 6, 130, x + 6, 132, {90, 90, 100});
        img.ring(2 * (x + 14) + 1, 341, 0, 3, {240, 120, 160});
      }
      caption(img, U"死者たちは、静かな眠りについた。");
      break;
    case 2:  // the two walk home through the garden
      bands(img, 0, 199, {150, 200, 250}, {220, 240, 250}, 6);
      img.fill(0, 150, 319, 199, {80, 170, 80});
      peak(img, 160, 150, 199, 60, {200, 180, 130});
      for (int x : {40, 280}) {
        img.fill(x - 4, 100, x + 4, 160, {110, 80, 50});
        img.ring(2 * x + 1, 180, 0, 28, {50, 140, 60});
      }
      person(img, 145, 185, 48, heroine, kSkin);
      person(img, 178, 185, 56, master, kSkin);
      caption(img, U"エルナとロウェンは、朝の庭を帰った。");
      break;
    case 3:  // the chapel, the sister waiting
      bands(img, 0, 199, {170, 210, 250}, {230, 240, 250}, 6);
      img.fill(0, 170, 319, 199, {80, 170, 80});
      img.fill(100, 90, 220, 170, {230, 225, 210});
      peak(img, 160, 40, 90, 70, {140, 70, 60});
      img.fill(157, 50, 163, 80, {250, 220, 90});
      img.fill(148, 58, 172, 63, {250, 220, 90});
      img.fill(148, 125, 172, 170, {110, 80, 50});
      img.ring(320, 250, 0, 12, {120, 180, 240});
      person(img, 250, 190, 52, sister, kSkin);
      caption(img, U"聖堂では、ミリアが二人を待っていた。");
      break;
    case 4:  // the girl of the garden goes up with her doll
      bands(img, 0, 199, {40, 60, 110}, {150, 160, 220}, 8);
      for (int r = 60; r >= 20; r -= 20) img.ring(320, 200, 0, r, scaled({255, 250, 220}, 100 - r, 100));
      person(img, 160, 130, 40, {240, 240, 255}, kSkin);
      img.ring(350, 216, 0, 6, {240, 150, 190});
      caption(img, U"庭の少女も、人形を抱いて空へ帰った。");
      break;
    case 5:  // tower and castle in clear daylight
      bands(img, 0, 199, {90, 150, 240}, {200, 230, 250}, 8);
      img.ring(560, 70, 0, 18, {255, 250, 200});
      img.fill(0, 170, 319, 199, {70, 150, 70});
      tower(img, 70, 175, 30, 110, {200, 190, 170}, {120, 60, 60});
      castle(img, 230, 175, 120, {170, 165, 160}, {80, 70, 70});
      caption(img, U"塔から見る城に、もう闇はない。");
      break;
    case 6:  // the sun and moon keys laid to rest
      bands(img, 0, 199, {60, 40, 80}, {120, 90, 120}, 6);
      img.ring(200, 160, 0, 36, {250, 200, 60});
      img.ring(440, 160, 0, 36, {210, 210, 230});
      img.ring(460, 150, 0, 32, {80, 55, 95});
      for (int x : {100, 220}) {
        const Rgb metal = x == 100 ? Rgb{240, 200, 60} : Rgb{210, 210, 225};
        img.ring(2 * x + 1, 301, 6, 12, metal);
        img.fill(x - 2, 162, x + 2, 190, metal);
        img.fill(x, 178, x + 8, 181, metal);
        img.fill(x, 186, x + 6, 189, metal);
      }
      caption(img, U"太陽と月の鍵は、聖堂に納められた。");
      break;
    case 7:  // the swordswoman at practice
      bands(img, 0, 199, {120, 180, 240}, {210, 235, 250}, 6);
      img.fill(0, 170, 319, 199, {90, 160, 80});
      person(img, 160, 185, 70, heroine, kSkin);
      for (int d = 0; d < 40; ++d) img.fill(172 + d, 118 - d, 174 + d, 119 - d, {230, 230, 240});
      caption(img, U"エルナは今日も、守るための剣を振るう。");
      break;
    case 8:  // master and pupil at sunset
      bands(img, 0, 199, {120, 60, 90}, {250, 160, 80}, 10);
      img.ring(320, 330, 0, 40, {255, 210, 120});
      img.fill(0, 165, 319, 199, {60, 40, 40});
      person(img, 130, 180, 62, {40, 30, 40}, {40, 30, 40});
      person(img, 190, 180, 48, {40, 30, 40}, {40, 30, 40});
      caption(img, U"ベルグの剣は、次の世代へ受け継がれる。");
      break;
    case 9: {  // the cast
      bands(img, 0, 239, {30, 30, 70}, {60, 50, 100}, 6);
      drawText(img, 160, 20, U"登場人物", 24, kInk);
      struct Who { const char32_t* name; const char32_t* role; Rgb robe; };
      const Who cast[4] = {{U"エルナ", U"ベルグの剣士", heroine},
                           {U"ロウェン", U"エルナの師、鍵の守り手", master},
                           {U"ミリア", U"庭の聖堂のシスター", sister},
                           {U"ヴァイス", U"城を奪った魔導士", kCharacterColours[8]}};
      for (int i = 0; i < 4; ++i) {
        const int y = 70 + 42 * i;
        person(img, 60, y + 30, 34, cast[i].robe, kSkin);
        drawText(img, 90, y, cast[i].name, 16, kInk, Anchor::Left);
        drawText(img, 90, y + 18, cast[i].role, 12, {200, 200, 230}, Anchor::Left);
      }
      break;
    }
    case 10: {  // the monsters, with the faces' colours
      bands(img, 0, 239, {70, 20, 40}, {30, 10, 20}, 6);
      drawText(img, 160, 16, U"魔物たち", 24, kInk);
      const char32_t* names[7] = {U"ゾンビ", U"ゾンビナイト", U"デュラハン", U"デス", U"レッドファントム", U"ミノタウロス",
                                  U"ヴァイス"};
      const int kinds[7] = {0, 5, 1, 2, 3, 6, 7};
      for (int i = 0; i < 7; ++i) {
        const int y = 56 + 25 * i;
        img.ring(2 * 90 + 1, 2 * (y + 8) + 1, 0, 9, kCharacterColours[1 + kinds[i]]);
        drawText(img, 110, y, names[i], 16, kInk, Anchor::Left);
      }
      break;
    }
    case 11:  // who made it
      bands(img, 0, 239, {20, 40, 60}, {40, 70, 90}, 6);
      drawText(img, 160, 50, U"制作", 16, {200, 220, 240});
      drawText(img, 160, 74, U"Velk プロジェクト", 24, kInk);
      drawText(img, 160, 140, U"文字", 16, {200, 220, 240});
      drawText(img, 160, 164, U"IPAゴシック", 24, kInk);
      break;
    case 12:  // thanks
      bands(img, 0, 239, {100, 70, 40}, {180, 130, 70}, 8);
      for (int x = 30; x < 320; x += 60) img.ring(2 * x + 1, 2 * (40 + (x % 7) * 4) + 1, 0, 2, {255, 240, 200});
      drawText(img, 160, 104, U"遊んでくれて、ありがとう。", 20, kInk, Anchor::Centre, &kShade);
      break;
    default:  // the end
      img = Image(320, 240, {230, 230, 230});
      img.fill(60, 150, 260, 152, {120, 120, 130});
      drawText(img, 160, 84, U"おわり", 48, {40, 40, 60});
      break;
  }
  return img;
}

}  // namespace

void addScenePictures(Tree& tree) {
  {  // the title: castle under a night sky turning to dawn, the game's name, the menu area
    Image img(320, 240);
    for (int y = 0; y < 240; ++y)
      img.fill(0, y, 319, y, {20 + 40 * y / 239, 30 + 50 * y / 239, 90 + 70 * y / 239});
    for (int i = 0; i < 24; ++i) img.set((i * 97 + 13) % 316 + 2, (i * 53 + 7) % 90 + 4, {230, 230, 250});
    castle(img, 250, 150, 90, kStone, kStoneDark);
    tower(img, 60, 150, 20, 70, kStone, kStoneDark);
    img.fill(0, 150, 319, 239, {24, 36, 60});
    drawText(img, 160, 22, U"VELK", 64, {250, 230, 160}, Anchor::Centre, &kShade);
    drawText(img, 160, 96, U"冥府の門と二つの鍵", 16, kInk, Anchor::Centre, &kShade);
    img.outline(110, 156, 214, 206, {120, 130, 190});
    img.fill(114, 160, 210, 202, {30, 40, 100});  // under the menu words (source colour key)
    drawText(img, 160, 216, U"↑↓：選択　Z：決定", 12, {200, 210, 240});
    finish(tree, "pic/title", img, 24);
  }
  {
    Image img = logo({200, 110, 40}, {250, 200, 120}, U"ORVO", true);
    finish(tree, "pic/logo_orvo", img, 24);
  }
  {
    Image img = logo({40, 150, 80}, {160, 230, 170}, U"PRUL", false);
    finish(tree, "pic/logo_prul", img, 24);
  }
  {
    Image img = loading({70, 80, 110}, U"ストーリー", U"会話はZ・Xキーで飛ばせます");
    finish(tree, "pic/load", img, 24);
  }
  {
    Image img = loading({70, 110, 80}, U"プラクティス", U"F1キーで相手の魔物を変えられます");
    finish(tree, "pic/load_p", img, 24);
  }
  {  // the two menu entries on the key colour, story above practice; the dimmed copy halves them
    Image img(96, 42);
    const Rgb ink{255, 236, 150}, shadow{110, 70, 30};
    drawText(img, 48, 3, U"ストーリー", 14, ink, Anchor::Centre, &shadow);
    drawText(img, 48, 24, U"プラクティス", 14, ink, Anchor::Centre, &shadow);
    put(tree, "pic/title_word", img, 8);
  }
  {  // game over: a sword left in the ground, what happened and how to go on
    Image img(320, 240, {90, 20, 20});
    img.fill(0, 170, 319, 239, {50, 12, 12});
    img.fill(158, 120, 162, 178, {190, 190, 200});
    img.fill(148, 124, 172, 128, {150, 110, 60});
    img.fill(158, 108, 162, 123, {110, 70, 40});
    img.ring(321, 212, 0, 4, {150, 110, 60});
    drawText(img, 160, 30, U"GAME OVER", 40, kInk, Anchor::Centre, &kShade);
    drawText(img, 160, 88, U"エルナは力つきた……", 16, kInk);
    drawText(img, 160, 196, kGoOn, 14, kInk);
    finish(tree, "pic/gameover", img, 8);
  }
  {  // results: a heading, two plain panels where the results text stands, how to go on
    Image img(320, 240, {30, 40, 60});
    drawText(img, 160, 12, U"クリア結果", 24, {250, 230, 160}, Anchor::Centre, &kShade);
    img.fill(32, 50, 288, 100, {44, 56, 84});   // the four result lines (rows 7H/30 to 11H/30, from 8W/40)
    img.fill(16, 178, 304, 198, {44, 56, 84});  // what a new rank unlocks (row 23H/30, from 6W/40)
    drawText(img, 160, 214, kGoOn, 12, {200, 210, 240});
    finish(tree, "pic/continue", img, 8);
  }
  for (int i = 0; i < 14; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pic/ending%02d", i);
    Image img = ending(i);
    finish(tree, name, img, 8);
  }
}

}  // namespace datatree
