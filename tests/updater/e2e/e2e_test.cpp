// The built updater program run headless with an answer file on generated trees: the main
// path and each way it ends early, checked through its dialog transcript and the trees.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "tests/support/deep_path.hpp"
#include "tests/updater/support/patch_tree.hpp"

namespace {

struct RunResult {
  int status;
  std::string transcript;  // standard error
};

// Copies the program into a patch folder (it takes "data" from beside itself; by default the
// tree's own) and runs it there, with at most `descriptors` open files when that is given.
RunResult runUpdater(const support::PatchTree& tree, const std::vector<std::string>& answers,
                     const std::string& patch = "", int descriptors = 0) {
  const std::string folder = patch.empty() ? tree.patch : patch;
  std::filesystem::copy_file(UPDATER_BINARY, folder + "/updater", std::filesystem::copy_options::overwrite_existing);
  std::string script;
  for (const auto& a : answers) script += a + "\n";
  tree.dir.write("answers", script);
  const std::string limit = descriptors > 0 ? "ulimit -n " + std::to_string(descriptors) + " && " : "";
  std::string command = "cd '" + folder + "' && " + limit + "HOST_BACKEND=headless HOST_DIALOG_SCRIPT='" +
                        tree.dir.path() + "/answers' ./updater 2>'" + tree.dir.path() + "/stderr'";
  int status = std::system(command.c_str());
  return RunResult{status, tree.dir.read("stderr")};
}

bool has(const std::string& transcript, const std::string& line) {
  return transcript.find("dialog-script: " + line + "\n") != std::string::npos;
}

std::string abortLine(const std::string& message) {
  return "message warning ok caption=\"Morvaneアップデートパッチ\" text=\"アップデートは次の原因で中断されました。\\r\\n\\r\\n" +
         message + "\\r\\n\\r\\nエラーの原因に対処した後にもう一度アップデートを行ってください。\\r\\nOK を押しすと終了します。\\r\\n\"";
}

TEST(UpdaterProgram, UpdatesTheInstallation) {
  support::PatchTree tree;
  tree.data("a.txt", "new a");
  tree.data("obj/room01.x", "new room");
  tree.data("ソフト/表.txt", "表");
  tree.installed("obj/room01.x", "old room");
  tree.installed("keep.txt", "kept");
  RunResult run = runUpdater(tree, {"yes", "folder " + tree.app, "ok"});
  EXPECT_EQ(run.status, 0);
  for (const char* line : {"dialog.create 102", "dialog.text 1005 text=\" / 3\"", "dialog.int 1004 text=\"0\"",
                           "dialog.text 1001 text=\"ソフト/表.txt\"", "dialog.int 1004 text=\"3\"", "dialog.end 0"})
    EXPECT_TRUE(has(run.transcript, line)) << line << "\n" << run.transcript;
  EXPECT_NE(run.transcript.find("message information ok caption=\"テスト アップデートパッチ\""), std::string::npos);
  EXPECT_EQ(tree.listing("app"), (std::vector<std::string>{"a.txt=new a", "game=old game", "keep.txt=kept", "obj/",
                                                            "obj/room01.x=new room", "ソフト/", "ソフト/表.txt=表"}));
}

// Starts the program already copied into the patch folder, with the answers of a file in the
// tree's folder and its transcript written to `transcript` (a pipe's writing end; the caller
// closes its own copy). -1 when it cannot start.
pid_t startUpdater(const support::PatchTree& tree, const std::string& answers, int transcript) {
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(transcript, 2);
    if (::chdir(tree.patch.c_str()) != 0) ::_exit(127);
    ::setenv("HOST_BACKEND", "headless", 1);
    ::setenv("HOST_DIALOG_SCRIPT", (tree.dir.path() + "/" + answers).c_str(), 1);
    ::execl("./updater", "updater", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// Runs the updater as a child with its transcript on a pipe and kills it once it has shown
// `shown` files copied, after `delayMicros` more (the kill lands in the next copy, in a sync or
// in the renames).
void runAndKill(const support::PatchTree& tree, int shown, int delayMicros) {
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  pid_t child = startUpdater(tree, "answers", out[1]);
  ASSERT_GE(child, 0);
  ::close(out[1]);
  const std::string progress = "dialog-script: dialog.int 1004 text=\"" + std::to_string(shown) + "\"\n";
  std::string seen;
  char buffer[4096];
  while (seen.find(progress) == std::string::npos) {
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  ::usleep(static_cast<useconds_t>(delayMicros));
  ::kill(child, SIGKILL);
  ::close(out[0]);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
}

// Regular files named as the updater names its temporaries: ".updtmp-", a process number, '-'
// and eight lowercase hexadecimal digits.
std::vector<std::string> temporariesIn(const std::string& root) {
  auto temporaryName = [](const std::string& n) {
    size_t dash = n.rfind('-');
    return n.rfind(".updtmp-", 0) == 0 && dash > 8 && n.size() == dash + 9 &&
           n.find_first_not_of("0123456789", 8) == dash && n.find_first_not_of("0123456789abcdef", dash + 1) == std::string::npos;
  };
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && !e.is_symlink() && temporaryName(e.path().filename().string()))
      out.push_back(e.path().string());
  return out;
}

TEST(UpdaterProgram, KilledAtAnyMomentEveryFileIsOldOrNewAndTheNextRunCleansUp) {
  // More data than one batch of the copy holds, so kills fall before, between and after syncs.
  constexpr int kFiles = 24;
  auto name = [](int i) {
    char path[32];
    if (i % 3)
      std::snprintf(path, sizeof path, "d%d/f%d", i % 3, i);
    else
      std::snprintf(path, sizeof path, "f%d", i);
    return std::string(path);
  };
  auto newBytes = [](int i) { return std::string(3 << 20, static_cast<char>('a' + i)); };
  support::PatchTree tree;
  for (int i = 0; i < kFiles; ++i) tree.data(name(i), newBytes(i));
  std::filesystem::copy_file(UPDATER_BINARY, tree.patch + "/updater");
  tree.dir.write("answers", "yes\nfolder " + tree.app + "\nok\n");
  auto install = [&] {
    std::filesystem::remove_all(tree.app);
    tree.installed("game", "old game");
    for (int i = 0; i < kFiles; i += 2) tree.installed(name(i), "old " + std::to_string(i));
  };

  std::mt19937 random(18);
  int leftovers = 0;
  for (int shown : {0, 5, 20, 21, 22, 23, 24}) {
    for (int delay : {0, static_cast<int>(random() % 3000)}) {
      SCOPED_TRACE("killed after " + std::to_string(shown) + " files and " + std::to_string(delay) + " us");
      install();
      runAndKill(tree, shown, delay);
      for (int i = 0; i < kFiles; ++i) {
        std::string path = "app/" + name(i);
        bool isOld = i % 2 == 0 ? tree.dir.read(path) == "old " + std::to_string(i) : !tree.dir.exists(path);
        EXPECT_TRUE(isOld || tree.dir.read(path) == newBytes(i)) << path;
      }
      leftovers += !temporariesIn(tree.app).empty();
    }
  }
  EXPECT_GT(leftovers, 0);

  // A complete run after a kill removes the killed run's temporaries, and only those.
  install();
  runAndKill(tree, 10, 0);
  ASSERT_FALSE(temporariesIn(tree.app).empty());
  tree.installed("d1/.updtmp-kept", "not a temporary's name");
  tree.dir.makeFolder("app/d2/.updtmp-7-0000abcd");
  RunResult run = runUpdater(tree, {"yes", "folder " + tree.app, "ok"});
  EXPECT_NE(run.transcript.find("message information ok"), std::string::npos) << run.transcript;
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(tree.dir.read("app/" + name(i)), newBytes(i)) << name(i);
  EXPECT_EQ(temporariesIn(tree.app), std::vector<std::string>{});
  EXPECT_EQ(tree.appFile("d1/.updtmp-kept"), "not a temporary's name");
  EXPECT_TRUE(std::filesystem::is_directory(tree.app + "/d2/.updtmp-7-0000abcd"));
}

// A data tree 400 folders deep (4,400 bytes of path at the bottom) over an installation that has
// most of it, run under limits of open files from below what the scan needs up to 64: each run
// either updates it whole (every file new, the missing folders made, no temporary left) or stops
// with its box before changing anything. With 64 it completes, and so does the next update over
// the result.
TEST(UpdaterProgram, ADeepTreeIsUpdatedWholeOrNotAtAllUnderALowLimitOfOpenFiles) {
  const std::vector<std::string> deep = support::deepFolders(400, 10);
  const std::vector<std::string> half(deep.begin(), deep.begin() + 200), most(deep.begin(), deep.end() - 5);
  support::PatchTree tree;
  auto install = [&] {
    std::filesystem::remove_all(tree.app);
    tree.installed("game", "old game");
    tree.installed("a.txt", "old a");
    ASSERT_TRUE(support::writeDeep(tree.app, half, "m.txt", "old m"));
    ASSERT_TRUE(support::writeDeep(tree.app, most, "y.txt", "old y"));
  };
  auto publish = [&](const std::string& version) {
    tree.data("a.txt", version + " a");
    ASSERT_TRUE(support::writeDeep(tree.patch + "/data", half, "m.txt", version + " m"));
    ASSERT_TRUE(support::writeDeep(tree.patch + "/data", deep, "z.txt", version + " z"));
  };
  using Files = std::vector<std::optional<std::string>>;
  auto files = [&] {
    return Files{tree.appFile("a.txt"), support::readDeep(tree.app, half, "m.txt"),
                 support::readDeep(tree.app, most, "y.txt"), support::readDeep(tree.app, deep, "z.txt")};
  };
  const Files old = {"old a", "old m", "old y", std::nullopt};
  auto updated = [](const std::string& version) {
    return Files{version + " a", version + " m", "old y", version + " z"};
  };
  auto run = [&](int limit) {
    return runUpdater(tree, {"yes", "folder " + tree.app, "ok"}, "", limit).transcript;
  };

  publish("1.01");
  for (int limit : {12, 16, 20, 24, 32, 40, 64}) {
    SCOPED_TRACE("at most " + std::to_string(limit) + " open files");
    install();
    const std::vector<std::string> before = tree.listing("app");
    const std::string transcript = run(limit);
    if (transcript.find("message information ok") == std::string::npos) {
      // Stopped by the scan, or by the copy before its first change.
      const std::string copyFailed =
          tree.patch + "/data\\r\\nから\\r\\n" + tree.app + "/\\r\\nへファイルをコピー出来ませんでした。";
      EXPECT_LT(limit, 64) << transcript;
      EXPECT_TRUE(has(transcript, abortLine("アップデートファイルの列挙に失敗しました。")) ||
                  has(transcript, abortLine(copyFailed)))
          << transcript;
      EXPECT_EQ(tree.listing("app"), before);
      EXPECT_EQ(files(), old);
      continue;
    }
    EXPECT_TRUE(has(transcript, "dialog.int 1004 text=\"3\"")) << transcript;
    EXPECT_EQ(files(), updated("1.01"));
    EXPECT_EQ(temporariesIn(tree.app), std::vector<std::string>{});
  }

  publish("1.02");
  const std::string transcript = run(64);
  EXPECT_NE(transcript.find("message information ok"), std::string::npos) << transcript;
  EXPECT_EQ(files(), updated("1.02"));
  EXPECT_EQ(temporariesIn(tree.app), std::vector<std::string>{});
}

struct Case {
  const char* what;
  std::function<void(const support::PatchTree&)> prepare;
  std::function<std::vector<std::string>(const support::PatchTree&)> answers;
  std::function<std::string(const support::PatchTree&)> message;  // as escaped in the transcript
};

TEST(UpdaterProgram, EndsEarlyWithTheMessageAndTheInstallationUnchanged) {
  auto pickApp = [](const support::PatchTree& t) { return std::vector<std::string>{"yes", "folder " + t.app, "ok"}; };
  auto fixed = [](const char* m) { return [m](const support::PatchTree&) { return std::string(m); }; };
  const Case cases[] = {
      {"declined", [](const auto&) {}, [](const auto&) { return std::vector<std::string>{"no", "ok"}; },
       fixed("ユーザーによってアップデートは中断されました。")},
      {"chooser cancelled", [](const auto&) {},
       [](const auto&) { return std::vector<std::string>{"yes", "cancel", "ok"}; },
       fixed("アップデート先フォルダの取得に失敗しました。")},
      {"no update.ini", [](const auto& t) { std::filesystem::remove(t.patch + "/update.ini"); },
       [](const auto&) { return std::vector<std::string>{"ok"}; }, fixed("初期化ファイルの読み込みに失敗しました。")},
      {"no key file", [](const auto& t) { std::filesystem::remove(t.app + "/game"); }, pickApp,
       [](const auto& t) {
         return "選択したフォルダ\\r\\n" + t.app + "/ には\\r\\ngame が存在しません。\\r\\ngame が存在するフォルダを選択してください。";
       }},
      {"link in the source",
       [](const auto& t) { std::filesystem::create_symlink("/etc", t.patch + "/data/etc"); }, pickApp,
       fixed("アップデートファイルの列挙に失敗しました。")},
      {"chosen folder inside the source", [](const auto& t) { t.data("app/game", "key"); },
       [](const auto& t) { return std::vector<std::string>{"yes", "folder " + t.patch + "/data/app", "ok"}; },
       fixed("アップデートファイルの列挙に失敗しました。")},
      {"read-only file",
       [](const auto& t) {
         t.installed("a.txt", "old");
         t.readOnly("app/a.txt");
       },
       pickApp,
       [](const auto& t) {
         return "アップデート先のファイル\\r\\n" + t.app +
                "/a.txt\\r\\nは読み取り専用です。\\r\\n読み取り専用を解除してもう一度パッチを実行してください。";
       }},
      {"file where a folder goes", [](const auto& t) { t.installed("sub", "a file"); }, pickApp,
       [](const auto& t) { return "フォルダ\\r\\n" + t.app + "/sub\\r\\nの作成に失敗しました。"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::PatchTree tree;
    tree.data("a.txt", "new");
    tree.data("sub/b.txt", "new");
    c.prepare(tree);
    auto before = tree.listing("app");
    RunResult run = runUpdater(tree, c.answers(tree));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(run.transcript, abortLine(c.message(tree)))) << run.transcript;
    EXPECT_EQ(run.transcript.find("error:"), std::string::npos) << run.transcript;
    EXPECT_EQ(tree.listing("app"), before);
  }
}

TEST(UpdaterProgram, InternalFaultIsLogged) {
  support::PatchTree tree("[ApplicationInfo]\nname=A\nname=B\nbasename=game\nnewversion=2\noldversion=1\n");
  RunResult run = runUpdater(tree, {"ok"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.transcript.find("message error ok caption=\"TransactionError\""), std::string::npos) << run.transcript;
  std::string log = tree.dir.read("patch/ErrorLog.txt");
  EXPECT_EQ(log.rfind("module : " + tree.patch + "/updater\r\nfile : CINI.cpp\r\n", 0), 0u) << log;
}

TEST(UpdaterProgram, WithoutDisplayOrScriptItDeclines) {
  support::PatchTree tree;
  tree.data("a.txt", "new");
  std::filesystem::copy_file(UPDATER_BINARY, tree.patch + "/updater");
  std::string command = "cd '" + tree.patch + "' && HOST_BACKEND=headless HOST_DIALOG_SCRIPT= ./updater 2>'" +
                        tree.dir.path() + "/stderr'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string err = tree.dir.read("stderr");
  EXPECT_NE(err.find("(no display: answered No)"), std::string::npos) << err;
  EXPECT_NE(err.find("ユーザーによってアップデートは中断されました。"), std::string::npos) << err;
  EXPECT_EQ(tree.listing("app"), std::vector<std::string>{"game=old game"});
}

// The error log as the program keeps it: a log larger than its limit of 1,024 bytes is emptied
// before the next entry, one of that size or smaller is appended to.
TEST(UpdaterProgram, ErrorLogLargerThanItsLimitIsEmptiedBeforeTheEntry) {
  const std::string ini = "[ApplicationInfo]\nname=A\nname=B\nbasename=game\nnewversion=2\noldversion=1\n";
  struct Case {
    size_t before;
    bool emptied;
  };
  for (Case c : {Case{1500, true}, Case{1025, true}, Case{1024, false}}) {
    SCOPED_TRACE(c.before);
    support::PatchTree tree(ini);
    const std::string old(c.before, 'o');
    tree.dir.write("patch/ErrorLog.txt", old);
    RunResult run = runUpdater(tree, {"ok"});
    EXPECT_NE(run.transcript.find("message error ok caption=\"TransactionError\""), std::string::npos) << run.transcript;
    const std::string log = tree.dir.read("patch/ErrorLog.txt");
    const std::string kept = c.emptied ? "" : old;
    ASSERT_EQ(log.substr(0, kept.size()), kept);
    // What follows is exactly one entry: five lines and an empty one, stored with CR LF.
    const std::string entry = log.substr(kept.size());
    EXPECT_EQ(entry.rfind("module : " + tree.patch + "/updater\r\nfile : CINI.cpp\r\nline : ", 0), 0u) << entry;
    EXPECT_NE(entry.find("\r\ntime : "), std::string::npos) << entry;
    const std::string end = "\r\nerror : エラーを詳細を添えて製作者へご一報を・・・\r\n\r\n";
    ASSERT_GE(entry.size(), end.size());
    EXPECT_EQ(entry.substr(entry.size() - end.size()), end);
    EXPECT_EQ(entry.find("module : ", 1), std::string::npos) << entry;
  }
}

// Two updates of one installation at once, as two processes. The first is held in the middle of
// its copy (its transcript fills a small pipe the test stops reading), with copied files waiting
// in temporaries; the second is refused at once and changes nothing; the first then completes.
TEST(UpdaterProgram, ASecondUpdateOfAFolderBeingUpdatedIsRefusedAndTheFirstCompletes) {
  // More transcript than the pipe holds: the first run cannot end before the test reads on.
  constexpr int kFiles = 200;
  auto name = [](int i) { return "sub" + std::to_string(i % 4) + "/file" + std::to_string(i) + ".dat"; };
  auto bytes = [](int i) { return "new " + std::to_string(i); };
  support::PatchTree tree;
  for (int i = 0; i < kFiles; ++i) tree.data(name(i), bytes(i));
  for (int i = 0; i < kFiles; i += 3) tree.installed(name(i), "old");
  std::filesystem::copy_file(UPDATER_BINARY, tree.patch + "/updater");
  tree.dir.write("first-answers", "yes\nfolder " + tree.app + "\nok\n");
  tree.dir.write("second/update.ini", support::kDefaultIni);
  tree.dir.write("second/data/second.txt", "from the second update");

  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ASSERT_GE(::fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
  pid_t first = startUpdater(tree, "first-answers", out[1]);
  ASSERT_GE(first, 0);
  ::close(out[1]);
  // However the test ends, the first run does not outlive it.
  struct Reaper {
    pid_t pid;
    int fd;
    ~Reaper() {
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      ::close(fd);
    }
  } reaper{first, out[0]};
  auto readUntil = [&](const std::string& wanted, std::string& seen) {
    char buffer[512];
    while (wanted.empty() || seen.find(wanted) == std::string::npos) {
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) return;
      seen.append(buffer, static_cast<size_t>(n));
    }
  };
  std::string firstTranscript;
  readUntil("dialog-script: dialog.int 1004 text=\"1\"\n", firstTranscript);
  ASSERT_NE(firstTranscript.find("dialog.int 1004 text=\"1\""), std::string::npos) << firstTranscript;
  const std::vector<std::string> inFlight = temporariesIn(tree.app);
  ASSERT_FALSE(inFlight.empty());

  RunResult second = runUpdater(tree, {"yes", "folder " + tree.app, "ok"}, tree.dir.path() + "/second");
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(has(second.transcript, abortLine("選択したフォルダ\\r\\n" + tree.app +
                                                "/\\r\\nは別のアップデートパッチが更新中です。")))
      << second.transcript;
  EXPECT_EQ(second.transcript.find("dialog.create"), std::string::npos) << second.transcript;
  for (const std::string& t : inFlight) EXPECT_TRUE(std::filesystem::exists(t)) << t;

  readUntil("", firstTranscript);
  int status = -1;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  reaper.pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(has(firstTranscript, "dialog.int 1004 text=\"" + std::to_string(kFiles) + "\"")) << firstTranscript;
  EXPECT_NE(firstTranscript.find("message information ok"), std::string::npos) << firstTranscript;
  EXPECT_EQ(firstTranscript.find("message warning"), std::string::npos) << firstTranscript;
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(tree.appFile(name(i)), bytes(i)) << name(i);
  EXPECT_FALSE(tree.dir.exists("app/second.txt"));
  EXPECT_EQ(temporariesIn(tree.app), std::vector<std::string>{});
}

}  // namespace
