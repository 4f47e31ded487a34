// The Open and Save commands as the user reaches them: through the frame's command route, with
// scripted file dialogs, recorded message boxes and real files.
#include "doc/tolvan_doc.h"
#include "editor_fixture.h"
#include "file_test_support.h"
#include "platform/core/app.h"
#include "platform/core/command_ids.h"
#include "platform/core/frame.h"
#include "platform/testing/testing_backend.h"
#include "view/tolvan_view.h"

#include <gtest/gtest.h>

#include <new>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

using file_test::ReadAll;
using file_test::TempDir;
using file_test::WriteAll;
namespace fs = std::filesystem;

// Routes Open and Save command IDs through a frame and then checks the view, the document, the
// recorded message boxes and the files on disk. A test builds a Shell, writes its hex files into
// the Shell's temporary folder, queues a dialog outcome with Script and only then routes the
// command, which meets that outcome in its dialog. Snapshots taken before and after show whether a
// command left the image alone. Tests that need an ordinary user, a time limit or a file-size
// limit run the command in a forked child, which reports through its exit code because its copy of
// the Shell is lost to the parent.
const std::string kEof = ":00000001FF\r\n";
const std::string kOpenError = "文件打开错误";
const std::string kSaveError = "文件保存失败";

// The application, the document and a frame with the view in a recording window.
struct Shell {
    // LoadFrame has to run before view() is used: the view comes from the factory in the context,
    // so there is no active view to attach the host to until then.
    Shell() {
        // Sets up the recent-file list, here for five entries, that Recent() reads back.
        app.LoadStdProfileSettings(5);
        CCreateContext context{&doc, [] { return std::make_unique<CtolvanView>(); }};
        frame.LoadFrame(128, 0, nullptr, &context);
        view().AttachHost(&host);
        app.m_pMainWnd = &frame;
    }
    // The frame is declared after the application and so is destroyed before it; clearing the
    // pointer keeps the application from holding the address of a dead frame.
    ~Shell() { app.m_pMainWnd = nullptr; }

    // The cast holds because the constructor's factory makes a CtolvanView; another view class
    // there would make it undefined behaviour.
    CtolvanView& view() { return *static_cast<CtolvanView*>(frame.GetActiveView()); }
    // Queues the answer for a coming file dialog, so it must be called before the command is
    // routed. Cancelled and failed dialogs can go without a path, which then is an empty string.
    void Script(int outcome, const fs::path& path = {}) {
        services.fileDialogs.script.push_back({outcome, path.string()});
    }
    // Opens the file through the Open command.
    void Open(const fs::path& path) {
        // The outcome is queued first because the dialog is answered while RouteCommand runs. Open
        // returns nothing; a failure shows in Messages() and in the view.
        Script(IDOK, path);
        frame.RouteCommand(ID_FILE_OPEN);
    }
    // Texts pile up over the life of the Shell, so a test that issues several commands sees the
    // messages of them all unless it clears the list between them.
    const std::vector<std::string>& Messages() const { return services.messageBoxes.texts; }
    // Copies the list in its own order, which puts the latest file first.
    std::vector<std::string> Recent() const {
        std::vector<std::string> paths;
        const CRecentFileList* list = app.GetRecentFileList();
        for (int i = 0; i < list->GetCount(); ++i)
            paths.push_back((*list)[i]);
        return paths;
    }

    // Declared first, so the scripted services are in place before the application, document and
    // frame are built and remain until those are gone.
    testing_backend::ScopedTestServices services;
    CWinApp app{"tolvan"};
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    // Declared after the host and the document, so it is destroyed while both still exist; the
    // view it shows was given the address of each.
    CFrameWnd frame;
    TempDir dir;
};

// What the user sees of the document: the image attached to the view and its records.
struct Snapshot {
    // Copies the bytes as well as the pointer: the pointer alone would miss an edit made in place.
    // A view with no image gives an empty string instead of reading through null.
    explicit Snapshot(Shell& s)
        : data(s.view().m_pData), length(s.view().m_nDataLen), records(s.view().m_nRecCount),
          bytes(data ? std::string(reinterpret_cast<const char*>(data), length) : "") {}
    // Compares data as an address, so the same bytes reloaded into another buffer count as a
    // change.
    bool operator==(const Snapshot&) const = default;
    const unsigned char* data;
    std::uint32_t length;
    int records;
    // Must stay declared after data and length, since members are initialised in declaration order
    // and this one is built from both.
    std::string bytes;
};

// What the flags let the user do is checked on the real dialogs (tests/qt/app_test.cpp).
TEST(FileDialogs, OpenAndSaveAskWithTheirOwnExtensionNameAndFilters) {
    Shell s;
    // No outcome is queued here; the requests are recorded whatever the dialogs answer, and their
    // order follows the two commands.
    s.frame.RouteCommand(ID_FILE_OPEN);
    s.frame.RouteCommand(ID_FILE_SAVE);
    ASSERT_EQ(s.services.fileDialogs.requests.size(), 2u);
    const FileDialogRequest& open = s.services.fileDialogs.requests[0];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.defaultExt, "hex");
    EXPECT_EQ(open.fileName, "*.hex");
    // Descriptions and patterns alternate between bars, and a double bar ends the list.
    EXPECT_EQ(open.filter, "hex文件|*.hex||");
    const FileDialogRequest& save = s.services.fileDialogs.requests[1];
    EXPECT_FALSE(save.open);
    EXPECT_EQ(save.defaultExt, "hex");
    EXPECT_EQ(save.fileName, "");
    EXPECT_EQ(save.filter, "hex文件(*.hex)|*.hex|All Files (*.*)|*.*||");
}

// One command with one dialog result. Results that are neither IDOK nor IDCANCEL, here -1, 0 and
// 3, are expected to be reported as a failed command.
struct OutcomeCase {
    const char* name;
    UINT command;
    int outcome;
    bool acts;           // the file is read or written
    std::string message; // empty: none
};

class DialogOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

// The two files differ in size so that each direction can be told apart: after an open the view
// holds 16 bytes, after a save the chosen file holds the two 4-byte records of the first.
TEST_P(DialogOutcomes, OkActsCancelDoesNothingAndAFailedDialogSaysSo) {
    const OutcomeCase& c = GetParam();
    Shell s;
    const fs::path first = s.dir / "first.hex";
    const fs::path chosen = s.dir / "chosen.hex";
    WriteAll(first, Editor::Records({4, 4}));
    WriteAll(chosen, Editor::Records({16}));
    s.Open(first);
    // Taken once the first file is open, so it is the state that a cancelled or failed command
    // must preserve.
    const Snapshot before(s);
    const std::string chosenBefore = ReadAll(chosen);

    // The path is supplied for cancelled and failed dialogs too, which shows that the result
    // decides and not the presence of a path.
    s.Script(c.outcome, chosen);
    s.frame.RouteCommand(c.command);

    if (c.message.empty()) {
        EXPECT_TRUE(s.Messages().empty());
    } else {
        ASSERT_EQ(s.Messages().size(), 1u);
        EXPECT_EQ(s.Messages()[0], c.message);
        EXPECT_EQ(s.services.messageBoxes.captions[0], "tolvan");
    }
    const bool opens = c.command == ID_FILE_OPEN;
    if (c.acts && opens) {
        EXPECT_EQ(s.view().m_nDataLen, 16u);
    } else {
        // A successful save comes here as well: writing the file must not replace or alter the
        // image in the view.
        EXPECT_TRUE(Snapshot(s) == before);
    }
    if (c.acts && !opens) {
        EXPECT_EQ(ReadAll(chosen), Editor::Records({4, 4}));
    } else {
        EXPECT_EQ(ReadAll(chosen), chosenBefore);
    }
}

// The last argument names each case in the test's output; googletest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, DialogOutcomes,
    ::testing::Values(OutcomeCase{"OpenOk", ID_FILE_OPEN, IDOK, true, ""},
                      OutcomeCase{"OpenCancel", ID_FILE_OPEN, IDCANCEL, false, ""},
                      OutcomeCase{"OpenDialogFailed", ID_FILE_OPEN, -1, false, kOpenError},
                      OutcomeCase{"OpenDialogOtherResult", ID_FILE_OPEN, 0, false, kOpenError},
                      OutcomeCase{"SaveOk", ID_FILE_SAVE, IDOK, true, ""},
                      OutcomeCase{"SaveAsOk", ID_FILE_SAVE_AS, IDOK, true, ""},
                      OutcomeCase{"SaveCancel", ID_FILE_SAVE, IDCANCEL, false, ""},
                      OutcomeCase{"SaveDialogFailed", ID_FILE_SAVE, -1, false, kSaveError},
                      OutcomeCase{"SaveAsDialogOtherResult", ID_FILE_SAVE_AS, 3, false,
                                  kSaveError}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(FileCommands, AnOpenedFileIsShownFromItsStartAndEntersTheRecentFiles) {
    Shell s;
    WriteAll(s.dir / "a.hex", Editor::UniformRecords(100, 16));
    WriteAll(s.dir / "b.hex", Editor::Records({2, 3}));
    s.Open(s.dir / "a.hex");
    // With 16 bytes a record, record 5 starts at byte 5 * 16 = 80, so the two scroll fields agree.
    // All three values lie beyond the 5 bytes of the next file, where a position left over would
    // be out of range.
    s.view().m_nTopRecord = 5;
    s.view().m_nTopOffset = 80;
    s.view().m_nCaret = 40;
    s.Open(s.dir / "b.hex");
    EXPECT_TRUE(s.Messages().empty());
    // The view works on the document's own buffer, not on a copy, which is why every load has to
    // update the view's pointer.
    EXPECT_EQ(s.view().m_pData, s.doc.m_pData);
    EXPECT_EQ(s.view().m_nDataLen, 5u);
    EXPECT_EQ(s.view().m_nRecCount, 2);
    EXPECT_EQ(s.view().m_nTopRecord, 0);
    EXPECT_EQ(s.view().m_nTopOffset, 0);
    EXPECT_EQ(s.view().m_nCaret, 0u);
    EXPECT_EQ(s.Recent(),
              (std::vector<std::string>{(s.dir / "b.hex").string(), (s.dir / "a.hex").string()}));
    // The document keeps no name (nor any modified mark: the framework has none).
    EXPECT_EQ(s.doc.GetPathName(), "");
}

// A dataLen of 0 means the text was read but held no data, -1 that it was refused. The view must
// end up empty in both cases.
struct FailedLoadCase {
    const char* name;
    std::string text;
    int dataLen;         // the document's result of the conversion
    std::string message; // the reader's, empty: none
};

class FailedLoads : public ::testing::TestWithParam<FailedLoadCase> {};

TEST_P(FailedLoads, LeaveTheViewWithoutAnImageAtOnce) {
    const FailedLoadCase& c = GetParam();
    Shell s;
    WriteAll(s.dir / "good.hex", Editor::UniformRecords(40, 16));
    WriteAll(s.dir / "bad.hex", c.text);
    s.Open(s.dir / "good.hex");
    // Scrolled to record 3, byte 3 * 16 = 48, so that the zeros expected below come from a reset
    // and not from the starting state.
    s.view().m_nTopRecord = 3;
    s.view().m_nTopOffset = 48;
    // Drops the repaints counted so far, so that the invalidation checked below belongs to the
    // failed open.
    s.host.ResetCounts();

    s.Open(s.dir / "bad.hex");
    if (c.message.empty()) {
        EXPECT_TRUE(s.Messages().empty());
    } else {
        EXPECT_EQ(s.Messages(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(s.doc.m_nDataLen, c.dataLen);
    CtolvanView& v = s.view();
    EXPECT_EQ(v.m_pData, nullptr);
    EXPECT_EQ(v.m_nDataLen, 0u);
    EXPECT_EQ(v.m_nTopOffset, 0);
    // An empty view still counts one row.
    EXPECT_EQ(v.m_nTotalRows, 1u);
    EXPECT_EQ(v.m_nTopRecord, 0);
    EXPECT_EQ(v.m_nRecCount, 0);
    EXPECT_GE(s.host.invalidations, 1); // the gone bytes are not left on the screen
    // Only the file that loaded is a recent file.
    EXPECT_EQ(s.Recent(), std::vector<std::string>{(s.dir / "good.hex").string()});
}

// The first two cases convert to 0 bytes and are no error, hence no message. The last is refused
// with -1 but silently, as a pair before the first colon has no message text.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, FailedLoads,
    ::testing::Values(FailedLoadCase{"OnlyTheEndRecord", kEof, 0, ""},
                      FailedLoadCase{"OnlyEmptyRecords", ":0000000000\r\n" + kEof, 0, ""},
                      FailedLoadCase{"EmptyFile", "", -1, "文件转换失败(未找到\":00000001\"记录)!"},
                      FailedLoadCase{"BadRecordAfterAGoodOne",
                                     ":0400000000010203F6\r\n:0400000300000000F9\r\n" + kEof, -1,
                                     "文件转换失败(错误的记录 code:3)!"},
                      FailedLoadCase{"PairBeforeTheFirstColon", "12" + Editor::Records({4}), -1,
                                     ""}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& info) {
        return std::string(info.param.name);
    });

// A file larger than the file buffer, so that reading it moves the buffer (the old image is
// freed), which the reader refuses at its last record with a message.
std::string MovingRefusedFile() {
    std::string text = Editor::UniformRecords(64, 16);
    // Cuts off the end record, so that the refused record can stand before the only one left.
    text.resize(text.size() - kEof.size());
    text += std::string(1100000, '\n'); // line breaks stand anywhere a pair could start
    // Type 3 is a type the reader does not take. Placed last, it is reached only after the whole
    // long text has been read.
    return text + ":0400000300000000F9\r\n" + kEof;
}

// A real message box runs an event loop: while the reader's message shows, the window paints
// and keys arrive. The view must by then have let go of the image the load is replacing.
TEST(FileCommands, WhileAFailedOpenShowsItsMessageTheViewHoldsNoImage) {
    Shell s;
    WriteAll(s.dir / "good.hex", Editor::UniformRecords(40, 16));
    WriteAll(s.dir / "bad.hex", MovingRefusedFile());
    s.Open(s.dir / "good.hex");
    // Without an image here, the null checks that follow would pass without showing anything.
    ASSERT_NE(s.view().m_pData, nullptr);

    int shown = 0;
    // Runs inside the Open command, while the message is up, and so sees the view in the middle of
    // a load.
    s.services.messageBoxes.whileShown = [&](const std::string&) {
        ++shown;
        EXPECT_EQ(s.view().m_pData, nullptr);
        EXPECT_EQ(s.view().m_nDataLen, 0u);
        auto dc = s.host.PaintDC();
        s.view().OnDraw(&dc);       // reads no byte of the freed buffer
        s.view().OnChar('7', 1, 0); // writes none
    };
    s.Open(s.dir / "bad.hex");
    // Proves that the callback ran; otherwise its expectations would have been skipped unnoticed.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s.Messages(), std::vector<std::string>{"文件转换失败(错误的记录 code:3)!"});
    EXPECT_EQ(s.view().m_pData, nullptr);
}

// An allocation that fails during Open (here while the message shows, after the file buffer
// has moved) ends the command with the framework's report; the next key press must find no
// image, not the freed one.
TEST(FileCommands, AfterAnOpenEndedByAFailedAllocationTypingTouchesNothing) {
    Shell s;
    WriteAll(s.dir / "good.hex", Editor::UniformRecords(40, 16));
    WriteAll(s.dir / "bad.hex", MovingRefusedFile());
    s.Open(s.dir / "good.hex");
    ASSERT_NE(s.view().m_pData, nullptr);

    bool thrown = false;
    s.services.messageBoxes.whileShown = [&](const std::string&) {
        // The framework's own report is a message box too and calls this again; the flag lets that
        // one through instead of throwing a second time.
        if (thrown) return;
        thrown = true;
        throw std::bad_alloc();
    };
    s.Open(s.dir / "bad.hex");
    ASSERT_TRUE(thrown);
    // The reader's message comes first, then the framework's report of the exception.
    ASSERT_EQ(s.Messages().size(), 2u);
    EXPECT_EQ(s.Messages()[1], "操作失败：std::bad_alloc");
    EXPECT_EQ(s.view().m_pData, nullptr);
    // These are all hex digits, so each of them would be an edit if an image were still attached.
    for (const char c : std::string("0123abcdef"))
        s.view().OnChar(static_cast<UINT>(c), 1, 0);
    auto dc = s.host.PaintDC();
    s.view().OnDraw(&dc);
}

TEST(FileCommands, AfterAnEmptyFileASaveWritesOnlyTheEndRecord) {
    Shell s;
    // Loaded first so that any of its 8 bytes surviving the empty file would turn up in the saved
    // text.
    WriteAll(s.dir / "a.hex", Editor::Records({8}));
    WriteAll(s.dir / "empty.hex", kEof);
    s.Open(s.dir / "a.hex");
    s.Open(s.dir / "empty.hex");
    s.Script(IDOK, s.dir / "out.hex");
    s.frame.RouteCommand(ID_FILE_SAVE);
    EXPECT_EQ(ReadAll(s.dir / "out.hex"), kEof);
    EXPECT_TRUE(s.Messages().empty());
}

TEST(FileCommands, OpenEditSaveWritesTheEditAndTheNextSaveAsksAgain) {
    Shell s;
    const fs::path path = s.dir / "image.hex";
    WriteAll(path, ":0201000012AB40\r\n" + kEof);
    s.Open(path);
    // The view and the document share one buffer, so this edit is what the save writes.
    s.view().m_pData[1] = 0xAC; // as typing a digit over the low nibble does
    s.Script(IDOK, path);
    s.frame.RouteCommand(ID_FILE_SAVE);
    // The address 0100 is kept and the checksum follows the edit: 02+01+00+00+12+AC is C1 in hex,
    // and 100-C1 gives 3F, where AB gave 40.
    EXPECT_EQ(ReadAll(path), ":0201000012AC3F\r\n" + kEof);
    s.frame.RouteCommand(ID_FILE_SAVE); // cancelled
    // One request from the open and two from the saves: the path chosen for the first save is not
    // reused for the second.
    EXPECT_EQ(s.services.fileDialogs.requests.size(), 3u);
    EXPECT_EQ(s.doc.GetPathName(), "");
}

// A file that cannot be opened leaves the earlier image in place, unlike one that opens and is
// then refused by the reader, which leaves the view empty.
TEST(FileCommands, AMissingFileIsReportedWithItsNameAndReasonAndChangesNothing) {
    Shell s;
    WriteAll(s.dir / "a.hex", Editor::Records({8}));
    s.Open(s.dir / "a.hex");
    const Snapshot before(s);
    const fs::path missing = s.dir / "missing.hex";
    s.Open(missing);
    ASSERT_EQ(s.Messages().size(), 1u);
    EXPECT_EQ(s.Messages()[0], "无法打开文件“" + missing.string() + "”：文件不存在。");
    EXPECT_EQ(s.services.messageBoxes.captions[0], "tolvan");
    EXPECT_TRUE(Snapshot(s) == before);
    EXPECT_EQ(s.Recent(), std::vector<std::string>{(s.dir / "a.hex").string()});
}

TEST(FileCommands, AReadOnlyFileCannotBeOpened) {
    // The file is opened for writing too. Run as an ordinary user in a child: root may write
    // any file.
    Shell s;
    WriteAll(s.dir / "a.hex", Editor::Records({8}));
    s.Open(s.dir / "a.hex");
    const Snapshot before(s);
    const fs::path locked = s.dir / "locked.hex";
    WriteAll(locked, Editor::Records({16}));
    file_test::GiveToOrdinaryUser(locked);
    // Leaves the owner able to read but not to write, so an open for reading alone would succeed
    // here.
    fs::permissions(locked, fs::perms(0444));
    const std::string expected = "无法打开文件“" + locked.string() + "”：没有访问该文件的权限。";
    // Expectations failing in the child would not reach the parent's results, so the child returns
    // a code: 1 for a wrong message, 2 for a changed view, 0 for success.
    const int result = file_test::InChild(
        [&] {
            s.Open(locked);
            if (s.Messages() != std::vector<std::string>{expected}) return 1;
            if (!(Snapshot(s) == before)) return 2;
            return 0;
        },
        file_test::AsOrdinaryUser());
    EXPECT_EQ(result, 0);
}

TEST(FileCommands, AnythingButARegularFileIsRefusedWithItsReasonWithoutWaiting) {
    Shell s;
    WriteAll(s.dir / "a.hex", Editor::Records({8}));
    s.Open(s.dir / "a.hex");
    const Snapshot before(s);
    ASSERT_EQ(::mkfifo((s.dir / "pipe.hex").c_str(), 0644), 0);
    // The relative target is resolved from the link's own folder, so the link leads to the pipe
    // beside it.
    fs::create_symlink("pipe.hex", s.dir / "link-to-pipe.hex");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (s.dir / "socket.hex").string();
    // Strictly less, so that at least one zero byte of the cleared address remains after the
    // copied path to end it.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    // Binding is what creates the socket's file in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    for (const char* name : {"pipe.hex", "link-to-pipe.hex", "socket.hex"}) {
        const fs::path path = s.dir / name;
        const std::string expected = "无法打开文件“" + path.string() + "”：这不是普通文件。";
        // A pipe opened for reading and writing never ends: the child would wait for ever.
        const int result = file_test::InChild(
            [&] {
                s.Open(path);
                if (s.Messages() != std::vector<std::string>{expected}) return 1;
                if (!(Snapshot(s) == before)) return 2;
                return 0;
            },
            file_test::Within(5));
        // A child still waiting after five seconds is killed by its alarm, and InChild then
        // returns -1, so a hang fails here instead of stopping the run.
        EXPECT_EQ(result, 0) << name;
    }
    ::close(sock);
    EXPECT_EQ(fs::status(s.dir / "pipe.hex").type(), fs::file_type::fifo);
}

TEST(FileCommands, AFileOpenedByARelativeNameEntersTheRecentFilesWithItsWholePath) {
    Shell s;
    fs::create_directory(s.dir / "sub");
    WriteAll(s.dir / "sub" / "serial.hex", Editor::Records({8}));
    const fs::path was = fs::current_path();
    // The working directory belongs to the whole process, so it is changed for this one command
    // and put back before anything is checked.
    fs::current_path(s.dir.path());
    s.Open("sub/./serial.hex");
    fs::current_path(was);
    EXPECT_TRUE(s.Messages().empty());
    EXPECT_EQ(s.Recent(), std::vector<std::string>{(s.dir / "sub" / "serial.hex").string()});
}

TEST(FileCommands, AFailedSaveSaysSoAndChangesNothing) {
    Shell s;
    WriteAll(s.dir / "a.hex", Editor::Records({8}));
    s.Open(s.dir / "a.hex");
    const Snapshot before(s);
    fs::create_directory(s.dir / "folder.hex");
    // The first target lies in a folder that does not exist, the second is itself a folder.
    for (const fs::path& target : {s.dir / "missing" / "out.hex", s.dir / "folder.hex"}) {
        // Cleared for each target, so that exactly one message is expected every time.
        s.services.messageBoxes.texts.clear();
        s.Script(IDOK, target);
        s.frame.RouteCommand(ID_FILE_SAVE);
        EXPECT_EQ(s.Messages(), std::vector<std::string>{kSaveError}) << target;
        EXPECT_TRUE(Snapshot(s) == before);
    }
    // The failed saves neither created the missing folder nor left a file inside the existing one.
    EXPECT_FALSE(fs::exists(s.dir / "missing"));
    EXPECT_TRUE(fs::is_empty(s.dir / "folder.hex"));
}

TEST(FileCommands, ASaveFailingPartWaySaysSoAndKeepsTheOldFile) {
    Shell s;
    // 64 records of 16 bytes take at least 43 characters each, 2752 in all, so the save is certain
    // to run into the limit of 1024 bytes.
    WriteAll(s.dir / "a.hex", Editor::UniformRecords(64, 16));
    s.Open(s.dir / "a.hex");
    const fs::path target = s.dir / "old.hex";
    const std::string old = Editor::Records({2});
    WriteAll(target, old);
    const int result = file_test::InChild(
        [&] {
            s.Script(IDOK, target);
            s.frame.RouteCommand(ID_FILE_SAVE);
            // If SIGXFSZ ended the child, InChild would return -1, so a result of 0 also shows
            // that the process survived the limit.
            return s.Messages() == std::vector<std::string>{kSaveError} ? 0 : 1;
        },
        file_test::WithFileSizeLimit(1024));
    EXPECT_EQ(result, 0);
    // The parent can check this because the disk, unlike memory, is shared with the child.
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(file_test::Entries(s.dir.path()), (std::vector<std::string>{"a.hex", "old.hex"}));
}

} // namespace
