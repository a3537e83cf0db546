/*
 * Every user-facing text of the installer, as UTF-8 string_view constants: box captions, the
 * properties-window titles it compares against and the refusals shown while such a window is open,
 * and the ask, shortfall, failure and done messages for DirectX, screen savers, wallpapers,
 * voices, the calendar and the opening program. Being inline constexpr, each constant has a single
 * definition however many files include this header. A helper macro is defined for the free-space
 * messages and undefined again before the opening-program texts, so files that include this header
 * never see it.
 */
#pragma once
// What the installer says, word for word (UTF-8 here; the boxes take UTF-8).
#include <string_view>

namespace installer::text {

// Captions.
inline constexpr std::string_view kConfirm = "確認";
inline constexpr std::string_view kInstallError = "インストールエラー";
inline constexpr std::string_view kInstall = "インストール";
inline constexpr std::string_view kWarning = "警告";
inline constexpr std::string_view kError = "エラー";

// The titles of the properties windows, and the refusals while one is open.
inline constexpr std::string_view kDisplayTitles[] = {"画面のプロパティ", "画面のﾌﾟﾛﾊﾟﾃｨ"};
// The first sound title is already a mix: its first word is in half-width katakana and the rest is
// full-width.
inline constexpr std::string_view kSoundTitles[] = {"ｻｳﾝﾄﾞのプロパティ", "ｻｳﾝﾄﾞのﾌﾟﾛﾊﾟﾃｨ"};
inline constexpr std::string_view kDisplayOpen = "「画面のプロパティ」を閉じてから実行してください。";
inline constexpr std::string_view kDisplayOpenCaption = "画面のプロパティが開いています。";
inline constexpr std::string_view kSoundOpen = "「サウンドのプロパティ」を閉じてから実行してください。";
inline constexpr std::string_view kSoundOpenCaption = "サウンドのプロパティが開いています。";

// This is a macro and not a string_view because adjacent string literals join at compile time.
// Placing it after a message literal makes the two one constant, as in kSaverShortfall.
#define OXA_CHECK_FREE "Windowsのインストールされたドライブに空き容量があるか確認してください。"

// DirectX (0, 52).
inline constexpr std::string_view kDirectXNeeded =
    "実行するためにはDirextXが必要です。「ＯＫ」を押すとDirectXがインストールされます。「キャンセル」を押した場合は"
    "もう一度最初からやり直すかＣＤ－ＲＯＭの中の「DX.BAT」を実行してください。";
// The embedded \n breaks put the question and each outcome on lines of their own in the box.
inline constexpr std::string_view kDirectXDrivers =
    "デバイスドライバファイルをインストールしますか？\n「いいえ」を選んだ場合、デバイスドライバはインストールされません。\n"
    "「キャンセル」を押した場合、もう一度最初からやり直すかＣＤ－ＲＯＭの中の「DX.BAT」を実行してください。";
inline constexpr std::string_view kDirectXRestart =
    "DirectXのインストールを完了させるためにWindowsの再起動が必要です。Windowsの再起動の完了後、再度ＣＤ－ＲＯＭを"
    "起動してください。ＯＫを押すと再起動します。";
inline constexpr std::string_view kDirectXFailed =
    "何らかの原因でDirectXのインストールが完了しませんでした。もう一度最初からやり直してください。";
inline constexpr std::string_view kDirectXWarning =
    "このスクリーンセーバーはDirectXを使用しています。システムの状態によって不安定になる場合もありますのでご了承ください。";

// Screen savers (1, 2, 51, 1001).
inline constexpr std::string_view kSaverAskCurrent = "スクリーンセーバーをインストールして現在のスクリーンセーバーに設定します。";
inline constexpr std::string_view kSaverAsk = "スクリーンセーバーをインストールします。";
inline constexpr std::string_view kSaverShortfall = "スクリーンセーバーをインストールするための空き容量が不足しています。" OXA_CHECK_FREE;
inline constexpr std::string_view kSaverCopyFailed = "スクリーンセーバーがインストールできませんでした。" OXA_CHECK_FREE;
inline constexpr std::string_view kDone = "インストールが終了しました。";
inline constexpr std::string_view kSaverDone =
    "インストールが終了しました。スクリーンセーバを設定するときは、「画面のプロパティ」の「スクリーンセーバ」の項目で"
    "設定してください。";
// The stated size is only part of the text; nothing in this header checks free space against it.
inline constexpr std::string_view kSaversAsk =
    "スクリーンセーバーをフルインストールします。Windowsのインストールされているドライブに約５０ＭＢｙｔｅの空き容量が"
    "必要です。よろしいですか？";
inline constexpr std::string_view kSaversDone = "スクリーンセーバーのインストールが終了しました。";
inline constexpr std::string_view kSaversRemove = "インストールされている全てのスクリーンセーバーを削除します。";

// Wallpapers (4, 5, 1004).
inline constexpr std::string_view kWallpaperAskCurrent = "壁紙をインストールして現在の壁紙に設定します。";
inline constexpr std::string_view kWallpaperAsk = "壁紙をインストールします。";
inline constexpr std::string_view kWallpaperShortfall = "壁紙をインストールするための空き容量が不足しています。" OXA_CHECK_FREE;
inline constexpr std::string_view kWallpaperCopyFailed = "壁紙がインストールできませんでした。" OXA_CHECK_FREE;
inline constexpr std::string_view kWallpaperDone =
    "インストールが終了しました。壁紙を設定するときは、「画面のプロパティ」の「背景」の項目で設定してください。";
inline constexpr std::string_view kWallpapersRemove = "インストールされている全ての壁紙を削除します。";

// Voices (31, 32, 1002).
inline constexpr std::string_view kVoicesAsk =
    "ヴォイスをフルインストールします。Windowsのインストールされているドライブに約１１ＭＢｙｔｅの空き容量が必要です。"
    "よろしいですか？";
inline constexpr std::string_view kMediaFolderFailed = "コピー先ディレクトリが作成できません。";
inline constexpr std::string_view kVoiceShortfall = "ヴォイスをインストールするための空き容量が不足しています。" OXA_CHECK_FREE;
inline constexpr std::string_view kVoicesDone = "ヴォイスのインストールが終了しました。";
inline constexpr std::string_view kVoiceAskScheme = "ヴォイスをインストールしてサウンドの設定をします。";
inline constexpr std::string_view kVoiceAsk = "ヴォイスをインストールします。";
inline constexpr std::string_view kVoiceCopyFailed = "ヴォイスがインストールできませんでした。" OXA_CHECK_FREE;
inline constexpr std::string_view kVoiceDone =
    "インストールが終了しました。サウンドを設定するときは、「サウンドのプロパティ」で設定してください。";
inline constexpr std::string_view kVoicesRemove = "インストールされている全ての音声を削除します。";

// The calendar (11, 1003, dialog 104).
inline constexpr std::string_view kCalendarInstalled =
    "『ルナテラカレンダー』は既にインストールされています。再インストールを行う場合は、アンインストールを行ってから、"
    "再度実行してください。";
inline constexpr std::string_view kCalendarAsk = "『ルナテラカレンダー』のインストールを行いますか？\n必要容量　約３ＭＢ";
inline constexpr std::string_view kCalendarCancelled = "『ルナテラカレンダー』のインストールを中止します。";
inline constexpr std::string_view kCalendarNoFolder = "インストール先のディレクトリを指定してください。";
// The text ends in a newline, so the folder appended after it starts on a line of its own.
inline constexpr std::string_view kCalendarFolderAsk = "以下のディレクトリにインストールします。\n";  // + the folder
// Head and tail are meant to surround the folder that could not be made. The head opens a bracket
// on a new line and the tail closes it before the final line.
inline constexpr std::string_view kCalendarFolderFailedHead = "ディレクトリが作成できませんでした。\n(";
inline constexpr std::string_view kCalendarFolderFailedTail = ")\nインストールを中止します。";
inline constexpr std::string_view kCalendarCopyFailed = "ファイルのコピーに失敗しました";
inline constexpr std::string_view kCalendarDone = "ルナテラカレンダーのインストールが終了しました。";
inline constexpr std::string_view kCalendarRemove = "インストールされているルナテラカレンダーを削除します。";
inline constexpr std::string_view kRemoveFailed = "いくつかのファイルの削除に失敗しました。";
// The folder dialog's caption, prompt and cancel label use half-width katakana.
inline constexpr std::string_view kFolderDialogCaption = "ルナテラｶﾚﾝﾀﾞｰｲﾝｽﾄｰﾙ";
inline constexpr std::string_view kFolderDialogText = "ｲﾝｽﾄｰﾙ先のﾃﾞｨﾚｸﾄﾘを指定して下さい。";
inline constexpr std::string_view kFolderDialogBrowse = "参照";
inline constexpr std::string_view kFolderDialogOk = "OK";
inline constexpr std::string_view kFolderDialogCancel = "ｷｬﾝｾﾙ";
inline constexpr std::string_view kBrowserTitle = "ディレクトリの指定";

#undef OXA_CHECK_FREE

// The opening (9). The program's name, and the box when it cannot be started
// (the launcher then stays open).
inline constexpr std::string_view kOpeningProgram = "ルナテラオープニング.exe";
// This box quotes the program name in kOpeningProgram, so renaming the program means editing both
// constants.
inline constexpr std::string_view kOpeningFailed = "「ルナテラオープニング.exe」を起動できませんでした。";

}  // namespace installer::text
