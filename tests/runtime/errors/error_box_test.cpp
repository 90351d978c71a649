// The standard error box driven by scripted keys: each choice, the exit code, the error log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/errors/error_box.h"
#include "runtime/errors/error_log.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/value/error_texts.h"

namespace {

namespace key = rt::key;

// Fixture sharing one virtual clock between the headless key backend, the keyboard and the box, so
// scripted keys are read without real waiting and log time stamps come from the clock. The exit
// callback records codes instead of ending the process.
class ErrorBoxTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's inside the buffer it is given, which is why tmpl.data() is passed
  // and the rewritten string is returned.
  static std::string makeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qberr-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
  }
  // Removes the directory together with anything the box wrote into it, such as ERROR.LOG.
  ~ErrorBoxTest() override { std::filesystem::remove_all(dir); }

  // Reads in binary so the CRLF line ends reach the comparison unchanged; a missing file gives an
  // empty string.
  std::string log() const {
    std::ifstream in(dir + "/ERROR.LOG", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // One newline per row lets a search find text on any single row, but never text split across two
  // rows.
  std::string screenText() const {
    std::string all;
    for (int r = 0; r < screen.rows(); ++r) all += screen.rowText(r) + "\n";
    return all;
  }

  // Members initialise in declaration order, so dir exists before names, and clock exists before
  // keys, keyboard and box, which are built from it.
  std::string dir = makeDir();
  // 10*3600 + 5*60 + 6 = 36306 seconds into the day, which the log prints as 10:05:06.
  rt::VirtualClock clock{rt::Date::fromYmd(2026, 3, 4), 10 * 3600 + 5 * 60 + 6};
  rt::term::HeadlessBackend keys{clock};
  rt::Keyboard keyboard{keys, clock};
  rt::Screen screen;
  rt::fs::Names names{dir};
  std::vector<int> exits;
  rt::ErrorBox box{screen, keyboard, names, clock, [this](int code) { exits.push_back(code); }};
};

// One scripted run: the retry and ignore flags given to the error, the keys pushed before show,
// and the choice that must result.
struct ChoiceCase {
  const char* name;
  bool retry, ignore;
  std::vector<int> keys;
  rt::ErrorChoice expected;
};

class ErrorBoxChoices : public ErrorBoxTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ErrorBoxChoices, ChoosesByKeys) {
  const auto& c = GetParam();
  for (int k : c.keys) keys.pushKey(k);
  rt::Error err("Archivo en uso", "LOTERIAS.DBF", c.retry, c.ignore);
  // Both quit choices leave show by throwing ProgramExit instead of returning, so they are checked
  // inside a try block.
  const bool quits = c.expected == rt::ErrorChoice::Quit || c.expected == rt::ErrorChoice::QuitWithLog;
  if (quits) {
    try {
      box.show(err);
      FAIL() << "a quit must not return";
    } catch (const rt::ProgramExit& e) {
      // Both quits exit with code 1, and the callback must have seen that code exactly once.
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(exits, std::vector<int>{1});
    // Only the "g" quit writes the log; a plain quit must not even create the file.
    if (c.expected == rt::ErrorChoice::QuitWithLog)
      EXPECT_EQ(log(), "04/03/2026 10:05:06 Archivo en uso: LOTERIAS.DBF\r\n");
    else
      EXPECT_FALSE(std::filesystem::exists(dir + "/ERROR.LOG"));
  } else {
    EXPECT_EQ(box.show(err), c.expected);
    EXPECT_TRUE(exits.empty());
  }
  // Every scripted key must be read, so a case cannot pass with keys still waiting. In
  // EscDoesNothing, for example, Esc is read and ignored before Enter.
  EXPECT_EQ(keys.scriptLeft(), 0u);
}

// With both flags the row is Salir, Grabar, Reintentar, Ignorar, and the box starts on Reintentar.
// Right gives Ignorar, and a second Right wraps to Salir. Three Lefts go Grabar, Salir, then wrap
// to Ignorar. With retry not offered, Enter alone gives Quit and one Left gives Ignore, so the
// start is then Salir and Left wraps to the last button.
const ChoiceCase kChoices[] = {
    {"EnterStartsOnRetry", true, true, {key::Enter}, rt::ErrorChoice::Retry},
    {"RightThenEnterIgnores", true, true, {key::Right, key::Enter}, rt::ErrorChoice::Ignore},
    {"LeftWrapsAround", true, true, {key::Left, key::Left, key::Left, key::Enter}, rt::ErrorChoice::Ignore},
    {"RightWrapsAround", true, true, {key::Right, key::Right, key::Enter}, rt::ErrorChoice::Quit},
    {"LetterI", true, true, {'i'}, rt::ErrorChoice::Ignore},
    {"LetterR", true, false, {'R'}, rt::ErrorChoice::Retry},
    {"LetterSQuits", true, true, {'s'}, rt::ErrorChoice::Quit},
    {"LetterGQuitsWithLog", false, false, {'g'}, rt::ErrorChoice::QuitWithLog},
    {"EscDoesNothing", true, true, {key::Esc, key::Enter}, rt::ErrorChoice::Retry},
    {"RetryNotOfferedIsNoKey", false, false, {'r', 'i', key::Enter}, rt::ErrorChoice::Quit},
    {"IgnoreOnlyWithoutRetry", false, true, {key::Left, key::Enter}, rt::ErrorChoice::Ignore},
};

// Each instance is named after its case, so failures read as Cases/ErrorBoxChoices.LetterI and so
// on.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxChoices, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorBoxTest, RetryRestoresTheScreenAndCursor) {
  screen.write(12, 0, std::string(80, 'x'));
  screen.setCursor(3, 4);
  // The snapshot is taken after the row of x's and the cursor are set, so both must survive the
  // box being drawn and removed.
  const std::string before = screen.saveAll();
  keys.pushKey(key::Enter);
  EXPECT_EQ(box.show(rt::Error("No se puede abrir", "X.DBF", true, false)), rt::ErrorChoice::Retry);
  EXPECT_EQ(screen.saveAll(), before);
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorCol(), 4);
}

TEST_F(ErrorBoxTest, BoxContentsWhileWaiting) {
  keys.pushKey('s');
  // show has already thrown when the screen is read, so the screen still holds the box as it was
  // while waiting for the key.
  EXPECT_THROW(box.show(rt::Error("Indice danado", "LOTERIAS.NTX", true, true)), rt::ProgramExit);
  const std::string all = screenText();
  EXPECT_NE(all.find(" E r r o r "), std::string::npos);
  EXPECT_NE(all.find("Indice danado: LOTERIAS.NTX"), std::string::npos);
  // With both flags offered, all four buttons appear in this order on one row.
  EXPECT_NE(all.find(" Salir    Grabar registro y salir    Reintentar    Ignorar "), std::string::npos);
}

TEST_F(ErrorBoxTest, LongDescriptionsWrapAtBlanks) {
  keys.pushKey('s');
  std::string words;
  // Twenty words of nine or ten characters give about 200 characters, several lines' worth for the
  // box.
  for (int i = 0; i < 20; ++i) words += "palabra" + std::to_string(i) + " ";
  EXPECT_THROW(box.show(rt::Error(words)), rt::ProgramExit);
  const std::string all = screenText();
  EXPECT_NE(all.find("palabra0 palabra1"), std::string::npos);
  EXPECT_NE(all.find("palabra19"), std::string::npos);
  for (int r = 0; r < screen.rows(); ++r) {
    std::string row = screen.rowText(r);
    // No word may start at column 69 or later; one that did would run past the box.
    EXPECT_EQ(row.find("palabra", 69), std::string::npos) << "row " << r << " overflows the box";
  }
}

// A damaged table deep in the directory tree: the description and the whole path are shown, the
// path carried over the lines of the box where it has no blank to break at.
TEST_F(ErrorBoxTest, ADescriptionWithALongPathIsShownWhole) {
  keys.pushKey('s');
  // The 70 x's make one path segment longer than any line of the box, with no blank at which to
  // break it.
  const std::string path = "/srv/agencias/" + std::string(70, 'x') + "/datos/AGENCIA.DBF";
  const rt::Error e(rt::texts::damaged("m\xa0s corto que su encabezado"), path);
  EXPECT_THROW(box.show(e), rt::ProgramExit);
  std::string shown;
  for (int r = 0; r < screen.rows(); ++r) {
    const std::string row = screen.rowText(r);
    // Columns 12 through 67 are read as the interior of the frame.
    if (row.size() > 12) shown += row.substr(12, 56);  // inside the frame
  }
  // Removing blanks lets the comparison ignore where the wrapping split the text across rows.
  auto noBlanks = [](std::string t) {
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
  };
  EXPECT_NE(noBlanks(shown).find(noBlanks(e.what())), std::string::npos) << shown;
  // The literal is split in two so the hex escape ends before the letters that follow it.
  // Otherwise they would be read as more hex digits.
  EXPECT_NE(shown.find("Archivo da\xa4" "ado (m\xa0s corto que su encabezado):"), std::string::npos) << shown;
}

TEST_F(ErrorBoxTest, RunRetriesUntilTheOperationSucceeds) {
  // Calls 1 and 2 throw, and each is answered with Enter (Retry). Call 3 returns normally, so run
  // gives true after exactly two keys.
  keys.pushKeys({key::Enter, key::Enter});
  int calls = 0;
  EXPECT_TRUE(box.run([&] {
    if (++calls < 3) throw rt::Error("Registro bloqueado", "", true, true);
  }));
  EXPECT_EQ(calls, 3);
}

TEST_F(ErrorBoxTest, RunIgnoredReturnsFalse) {
  keys.pushKey('i');
  int calls = 0;
  // Answering the first failure with 'i' makes run give false without calling the operation again.
  EXPECT_FALSE(box.run([&] {
    ++calls;
    throw rt::Error("Registro bloqueado", "", true, true);
  }));
  EXPECT_EQ(calls, 1);
}

TEST_F(ErrorBoxTest, OtherFailuresOfferOnlyTheQuits) {
  // For an exception that is not an rt::Error, 'i' and 'r' do nothing. Right moves from Salir to
  // Grabar, and Enter quits with the log written, so the log holds the message.
  keys.pushKeys({'i', 'r', key::Right, key::Enter});
  EXPECT_THROW(box.run([] { throw std::runtime_error("disco lleno"); }), rt::ProgramExit);
  EXPECT_NE(log().find("disco lleno"), std::string::npos);
  EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(ErrorBoxTest, LogAppendsOneLinePerError) {
  // appendErrorLog reports success with true; each call adds one CRLF-ended line.
  ASSERT_TRUE(rt::appendErrorLog(names, clock, rt::Error("uno")));
  // 61 seconds moves 10:05:06 to 10:06:07. An error with a path adds ": B.DBF" after the
  // description.
  clock.advance(61);
  ASSERT_TRUE(rt::appendErrorLog(names, clock, rt::Error("dos", "B.DBF")));
  EXPECT_EQ(log(), "04/03/2026 10:05:06 uno\r\n04/03/2026 10:06:07 dos: B.DBF\r\n");
}

}  // namespace
