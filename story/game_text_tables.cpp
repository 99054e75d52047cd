// The constant texts of the game scene: technique and enemy names, ring texts, practice texts.
#include "story/game_text_tables.hpp"

// TechniqueIndex works out the index: 1 to 9 are motions 11 to 19, 10 to 21 are blocks of three
// for skills 1 to 4, and 22 to 24 are motions 23 to 25. Motion 21 with skill 3 gives 10 + 6 + 1 =
// 17, アイスショット.
const char* const TechniqueNames[25] = {
    nullptr,
    "スラムニードル",
    "バイタルポイント",
    "ベルグノーム",
    "サマーソルト",
    "ベルグラッシュ",
    "レッドフライ",
    "デッドフロート",
    "ベルグトルネード",
    "コウプデグレイス",
    "ファイアセイバー",
    "ファイアショット",
    "サモンファイア",
    "ライトセイバー",
    "ライトショット",
    "サモンライト",
    "アイスセイバー",
    "アイスショット",
    "サモンアイス",
    "ホーリーセイバー",
    "ホーリーショット",
    "サモンホーリー",
    "コウプデグレイス",
    "ベルグレイブ",
    "ワイプアウト",
};

// Kinds 4 and 7 share a name, so a name does not identify a kind.
const char* const EnemyNames[8] = {
    "ゾンビ", "デュラハン", "デス", "レッドファントム", "ヴァイス", "ゾンビナイト", "ミノタウロス", "ヴァイス",
};

// Indexed directly by g_RingKind; entry 0 is null, so the kind must be checked before the lookup.
const char* const RingTitles[3] = {nullptr, "SKILL RING", "ITEM RING"};
const char RingKeyHelp[] = "左右:選択アイテムの変更　上下:リングの変更　Z,X:決定　C:リングを閉じる";

// The six skills, then the ten items by id (entry 5 + id).
const char RingDescriptions[16][100] = {
    "奥義\nLv1:デッドフロート\nLv2:ベルグトルネード\nLv3:コウプデグレイス",
    "ファイア\nLv1:ファイアセイバー\nLv2:ファイアショット\nLv3:サモンファイア",
    "サンダー\nLv1:サンダーセイバー\nLv2:サンダーショット\nLv3:サモンサンダー",
    "アイス\nLv1:アイスセイバー\nLv2:アイスショット\nLv3:サモンアイス",
    "ホーリー\nLv1:ホーリーセイバー\nLv2:ホーリーショット\nLv3:サモンホーリー",
    "奥義其の弐\nLv1:コウプデグレイス\nLv2:ベルグレイブ\nLv3:ワイプアウト",
    "グリーンハーブ\n消耗品\n緑色の葉の薬草。\nHPが1/4程度回復する。",
    "レッドハーブ\n消耗品\n赤色の葉の薬草。\nHPが半分程度回復する。",
    "アイスバイブル\n消耗品\n氷の魔導書。読むと足もとから\n氷の刃が突き出し、周りの敵を貫く。",
    "サンダーバイブル\n消耗品\n雷の魔導書。読むと周りに\n雷の嵐が巻き起こり、敵を打つ。",
    "記憶の魔石\n非消耗品\n使うと、ここまでの旅の記録を\n残しておくことができる。",
    "太陽の鍵\n非消耗品\n太陽の紋章が刻まれた鍵。\n持っていれば太陽の扉が開く。",
    "月の鍵\n非消耗品\n月の紋章が刻まれた鍵。\n持っていれば月の扉が開く。",
    "命の魔石\n消耗品\nHPが回復する。量は難易度で変わる。\n力つきた時は砕けて命をつなぐ。",
    "Pemi人形\n消耗品\n庭の少女が探していた人形。\n使わずにクリアすると……？",
    "SoulEater？\n消耗品\n禍々しい気配をまとう謎の剣。\n使わずにクリアすると……？",
};

// The empty row sets the return entry apart from the three combo entries.
const char PracticeMenuText[] = "コンボ選択　　　\nコンボ名変更　　\nコンボ登録開始　\n\nタイトルに戻る";
const char PracticeSelectedLabel[] = "現在選択されているコンボ";
// Ten rows of ten full-width characters; the full-width spaces fill the empty cells and keep the
// columns aligned.
const char PracticeNameGrid[] = "アカサタナハマヤラワ\nイキシチニヒミ　リヲ\nウクスツヌフムユルン\nエケセテネヘメ　レ－\nオコソトノホモヨロ！\nァガザダバパャ＆０５\nィギジヂビピュ・１６\nゥグズヅブプョ♪２７\nェゲゼデベペッ◆３８\nォゴゾドボポヴ★４９";
const char PracticePlayHelp[] = "Z:パンチ　X:キック　C:アイテム　S:メニュー　F1:敵キャラの変更";
const char PracticeMenuHelp[] = "Z:決定 X:キャンセル";
// Shown once the name has at least one character, when X deletes the last one.
const char PracticeNameHelpBack[] = "Z:決定 X:１文字戻る S:END";
// Shown while the name is empty, when X cancels instead.
const char PracticeNameHelpCancel[] = "Z:決定 X:キャンセル S:END";
const char PracticeWaitingPrompt[] = "登録待機中･･･キーを押すと登録開始";
const char PracticeRecordingPrompt[] = "コンボ登録中･･･一定時間キーを押さない状態で登録終了";
