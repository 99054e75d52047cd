// The updater's fixed texts (composed texts are built where they are thrown).
#pragma once

// Holds the fixed failure texts, which are thrown as const char* and caught by that type in
// WinMain, plus a caption and a log file name.
inline constexpr const char* kDeclined = "ユーザーによってアップデートは中断されました。";
inline constexpr const char* kIniLoadFailed = "初期化ファイルの読み込みに失敗しました。";
inline constexpr const char* kNoName = "初期化ファイルからアプリケーション名を取得出来ませんでした。";
inline constexpr const char* kNoBasename = "初期化ファイルから基準ファイル名を取得出来ませんでした。";
inline constexpr const char* kNoNewVersion = "初期化ファイルからバージョン情報（新）を取得出来ませんでした。";
inline constexpr const char* kNoOldVersion = "初期化ファイルからバージョン情報（古）を取得出来ませんでした。";
inline constexpr const char* kNoTargetFolder = "アップデート先フォルダの取得に失敗しました。";
inline constexpr const char* kNoSourceFolder = "コピー元のフォルダの名前の取得に失敗しました。";
inline constexpr const char* kEnumerationFailed = "アップデートファイルの列挙に失敗しました。";
// Needs nothing from update.ini, so the abort box has a caption even when loading that file
// failed.
inline constexpr const char* kProductCaption = "Morvaneアップデートパッチ";
inline constexpr const char* kErrorLogFile = "ErrorLog.txt";
