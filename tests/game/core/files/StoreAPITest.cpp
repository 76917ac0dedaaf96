/*
 * Exercises StoreAPI, which keeps lists of records as JSON files named after the list in the data
 * folder. Tests write a file by hand or through a save, run one operation, then compare the raw
 * text, the reloaded records and the log. The central rule is that stored data outlives what the
 * record type understands: unreadable records and unknown members survive rewrites, and a list
 * that does not decode is left as it was. Loading, saving and updating a list take its bare name,
 * while OverrideSaveData, LoadDataWithCustomPath and DeleteFile take a full path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../../../engine/io/IoFixtures.h"
#include "TestEngine.h"
#include "game/core/files/StoreAPI.h"

using namespace engine;
namespace fx = io_fixtures;

namespace storetest {
// Stored as a number, so the layouts below expect "status": 0, but the member name is accepted on
// reading as well.
enum class Status { Active = 0, Inactive = 1 };
TRAINSIM_JSON_ENUM(Status, Active, Inactive)
struct HornSfxModel {
  // Optional, so a record without a name is written with null rather than an empty text.
  std::optional<std::string> bundleName;
  int locomotiveType = 0;
  bool isApply = false;
  Status status = Status::Active;
};
TRAINSIM_JSON_RECORD(HornSfxModel, bundleName, locomotiveType, isApply, status)

// A record type that keeps the members it does not declare.
struct LiveryModel {
  std::string liveryName;
  int TrainIndex = 0;
  // Not named in the JSON declaration below: it collects the members of a record that the
  // declaration does not cover.
  engine::JsonExtraMembers extraMembers;
};
TRAINSIM_JSON_RECORD(LiveryModel, liveryName, TrainIndex)
}  // namespace storetest

using storetest::HornSfxModel;

namespace {

class StoreAPITest : public testing_support::EngineTest {
 protected:
  const std::string list = "HF20260717QPLRXHF";
  std::filesystem::path ListFile() const { return dataDir() / (list + ".dat"); }
  // A missing file yields a marker text instead of throwing, so a failed comparison shows what
  // happened.
  std::string Read() const { return ReadTextFile(ListFile()).value_or("<missing>"); }
  // The key by which SaveData recognises a record it already holds. Records without a name all
  // share the empty key.
  static std::string Key(const HornSfxModel& m) { return m.bundleName.value_or(""); }
  // The type defaults to 1 rather than the member's own default of 0, so a record that was really
  // stored differs from a fresh one.
  static HornSfxModel Horn(std::string name, int type = 1) {
    HornSfxModel h;
    h.bundleName = std::move(name);
    h.locomotiveType = type;
    return h;
  }
};

TEST_F(StoreAPITest, ListPathIsInTheDataFolder) {
  EXPECT_EQ(std::filesystem::path(StoreAPI::ListPath(list)), ListFile());
  EXPECT_FALSE(StoreAPI::isFileAvailable(list));
  fx::WriteFile(ListFile(), std::string("[]"));
  EXPECT_TRUE(StoreAPI::isFileAvailable(list));
}

// List names are constants, but none may reach outside the data folder.
TEST_F(StoreAPITest, ListNamesThatAreNotPlainFailEveryOperation) {
  // The file lies in the parent of the data folder, so the data folder's own name goes into it to
  // keep it apart from other files there.
  const std::string stem = "outside-" + dataDir().filename().string();
  const auto outsideFile = dataDir().parent_path() / (stem + ".dat");
  // A valid list with one record: a load that followed "../" would return that record instead of
  // nothing.
  fx::WriteFile(outsideFile, std::string("[{\"bundleName\":\"x\"}]"));
  const std::string outside = "../" + stem;
  // Covers the empty name, the parent folder alone, a real file outside, and both kinds of slash.
  for (const std::string& name : {std::string(""), std::string(".."), outside, std::string("a/b"), std::string("a\\b")}) {
    log_->Clear();
    EXPECT_TRUE(StoreAPI::LoadData<HornSfxModel>(name).empty()) << name;
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to load the file " + name + ": not a plain list name")) << name;
    EXPECT_FALSE(StoreAPI::SaveData<HornSfxModel>(name, Horn("a"), Key)) << name;
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed To Save The file not a plain list name")) << name;
    // The predicate accepts every record, so if any list were loaded the final callback would run
    // and fail the test.
    StoreAPI::UpdateData<HornSfxModel>(
        name, [](const HornSfxModel&) { return true; }, [](HornSfxModel&) {},
        [&](std::vector<HornSfxModel>&) { ADD_FAILURE() << name; });
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "UpdateData failed for " + name + ": ")) << name;
    EXPECT_FALSE(StoreAPI::isFileAvailable(name)) << name;
    EXPECT_FALSE(StoreAPI::LoadObject<HornSfxModel>(name).has_value()) << name;
  }
  // The saves and updates through "../" must have left the outside file exactly as it was written.
  EXPECT_EQ(ReadTextFile(outsideFile).value(), "[{\"bundleName\":\"x\"}]");
  // Removed by hand because it does not lie in the data folder.
  std::filesystem::remove(outsideFile);
}

TEST_F(StoreAPITest, LoadDataOfEveryKindOfFile) {
  const struct {
    const char* what;
    std::optional<std::string> content;  // nullopt: no file
    std::size_t count;
    // Whether an error is expected. Text without any list, such as blank or null, counts as an
    // empty list, while a wrong top-level shape or broken JSON is an error. A single bad record is
    // neither: the list still loads without it.
    bool logs;
    bool folder = false;  // a folder stands where the file would be
  } cases[] = {
      {"no file", std::nullopt, 0, false},
      {"empty", "", 0, false},
      {"blank", "  \n ", 0, false},
      {"null", "null", 0, false},
      {"empty list", "[]", 0, false},
      {"two records", R"([{"bundleName":"a"},{"bundleName":"b","extra":1}])", 2, false},
      {"object, not a list", R"({"bundleName":"a"})", 0, true},
      {"invalid json", "[{\"bundleName\":", 0, true},
      {"only a record that does not read", R"([{"locomotiveType":"x"}])", 0, false},
      {"a folder of that name", std::nullopt, 0, true, true},
  };
  for (const auto& c : cases) {
    // remove_all rather than remove, so that a folder of that name would go together with its
    // content.
    std::filesystem::remove_all(ListFile());
    if (c.content) fx::WriteFile(ListFile(), *c.content);
    if (c.folder) std::filesystem::create_directories(ListFile());
    log_->Clear();
    auto loaded = StoreAPI::LoadData<HornSfxModel>(list);
    EXPECT_EQ(loaded.size(), c.count) << c.what;
    EXPECT_EQ(log_->Contains(LogLevel::Error, "Failed to load the file " + list + ": "), c.logs) << c.what;
    if (!c.logs) {
      EXPECT_FALSE(log_->Contains(LogLevel::Error, "")) << c.what << "\n" << log_->Dump();
    }
  }
}

// One wrongly typed field costs its record only, and the warning says where.
TEST_F(StoreAPITest, RecordsThatDoNotReadAreSkippedWithAWarning) {
  // Positions count from 0 and include the bad entries. Record 1 has a text for a number, 2 a null
  // for a flag, 4 an unknown enum name, and 5 is no object at all, which leaves 0 and 3 to load.
  fx::WriteFile(ListFile(), std::string(R"([
    {"bundleName": "a"},
    {"bundleName": "b", "locomotiveType": "250"},
    {"bundleName": "c", "isApply": null},
    {"bundleName": "d", "status": "Inactive"},
    {"bundleName": "e", "status": "Retired"},
    7
  ])"));
  const auto loaded = StoreAPI::LoadData<HornSfxModel>(list);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].bundleName, "a");
  EXPECT_EQ(loaded[1].bundleName, "d");
  EXPECT_EQ(loaded[1].status, storetest::Status::Inactive) << "an enum by member name reads";
  const std::string where = " in " + ListFile().string() + ": ";
  // The last entry names no member, because the bare number 7 has none to point at.
  const struct {
    int index;
    std::string member;
  } warnings[] = {{1, "member \"locomotiveType\": "}, {2, "member \"isApply\": "}, {4, "member \"status\": "}, {5, ""}};
  for (const auto& w : warnings) {
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "Skipped record " + std::to_string(w.index) + where + w.member))
        << w.index << "\n" << log_->Dump();
  }
  EXPECT_FALSE(log_->Contains(LogLevel::Error, "")) << log_->Dump();
}

// What the game does not understand stays in the file through every rewrite of the list:
// members the record type lacks, and whole records that do not read.
TEST_F(StoreAPITest, RewritesKeepWhatTheGameDoesNotRead) {
  // The text "x" for a number makes this record unreadable; the "note" member later shows that it
  // was kept whole.
  const std::string unreadable = R"({"bundleName": "b", "locomotiveType": "x", "note": [1]})";
  fx::WriteFile(ListFile(), "[{\"future\": {\"x\": 1}, \"bundleName\": \"a\", \"IsApply\": true}, " + unreadable +
                                ", {\"bundleName\": \"c\"}]");
  const std::string unreadableText = "  " + ToJsonText(OrderedJson::parse(unreadable));
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(list, Horn("d"), Key));
  // Record "a" as it looks after a rewrite: declared members first, in declared order and with
  // defaults filled in, then the unknown one. The stored "IsApply" was matched despite its capital
  // letter and comes back in the declared spelling.
  const std::string recordA =
      "  {\n"
      "    \"bundleName\": \"a\",\n"
      "    \"locomotiveType\": 0,\n"
      "    \"isApply\": true,\n"
      "    \"status\": 0,\n"
      "    \"future\": {\n"
      "      \"x\": 1\n"
      "    }\n"
      "  }";
  const std::string saved = Read();
  // Compares the start of the file only, up to the comma that follows the first record.
  EXPECT_EQ(saved.rfind("[\n" + recordA + ",\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\"note\": ["), std::string::npos) << "the unreadable record stays at its place\n" << saved;
  // Reads the raw JSON instead of using LoadData, which would skip the unreadable record "b" and
  // hide whether it is still there.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& element : OrderedJson::parse(Read())) out.push_back(element.value("bundleName", ""));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));

  StoreAPI::UpdateData<HornSfxModel>(
      list, [](const HornSfxModel& h) { return h.bundleName == "c"; }, [](HornSfxModel& h) { h.isApply = true; }, nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Updating "c" rewrites the whole file, so the untouched neighbours are checked for loss as
  // well.
  EXPECT_EQ(OrderedJson::parse(Read())[0]["future"]["x"], 1);
  EXPECT_EQ(OrderedJson::parse(Read())[1], OrderedJson::parse(unreadable));

  // A whole list written over the file keeps the records that do not read, after its own.
  auto loaded = StoreAPI::LoadData<HornSfxModel>(list);
  // The load gives a, c and d, since b does not read. Without a that leaves c and d, and the write
  // puts b behind them, hence c, d, b.
  loaded.erase(loaded.begin());
  StoreAPI::OverrideSaveData<std::vector<HornSfxModel>>(ListFile().string(), loaded, nullptr, nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"c", "d", "b"}));
  EXPECT_EQ(OrderedJson::parse(Read())[2], OrderedJson::parse(unreadable));
}

// A record type with an extraMembers member carries them through the load and the write.
TEST_F(StoreAPITest, RecordsThatKeepExtraMembersCarryThemThroughLoadAndOverride) {
  fx::WriteFile(ListFile(), std::string(R"([{"liveryName": "Red", "TrainIndex": 2, "icon": "red.png", "price": {"coins": 250}}])"));
  auto loaded = StoreAPI::LoadData<storetest::LiveryModel>(list);
  ASSERT_EQ(loaded.size(), 1u);
  loaded[0].TrainIndex = 3;
  StoreAPI::OverrideSaveData<std::vector<storetest::LiveryModel>>(ListFile().string(), loaded, nullptr, nullptr);
  // Dumped on one line so that the comparison is about members and their order, not about
  // indentation. The extra members follow the declared ones in their stored order.
  EXPECT_EQ(OrderedJson::parse(Read()).dump(),
            R"([{"liveryName":"Red","TrainIndex":3,"icon":"red.png","price":{"coins":250}}])");

  // A type that keeps them decides what is written: a member it dropped stays dropped.
  StoreAPI::UpdateData<storetest::LiveryModel>(
      list, [](const storetest::LiveryModel&) { return true; },
      [](storetest::LiveryModel& l) { l.extraMembers.members.erase("icon"); }, nullptr);
  // The opposite of HornSfxModel, whose unknown members are carried over from the file. Here the
  // record itself holds them, so the erased icon must not come back while the price stays.
  EXPECT_EQ(OrderedJson::parse(Read()).dump(), R"([{"liveryName":"Red","TrainIndex":3,"price":{"coins":250}}])");
}

TEST_F(StoreAPITest, SaveDataCreatesTheFileInTheExactLayout) {
  // The record has no name and so an empty key, which is still a new key in a list that does not
  // exist yet.
  ASSERT_TRUE(StoreAPI::SaveData<HornSfxModel>(list, HornSfxModel{}, Key));
  EXPECT_EQ(Read(),
            "[\n"
            "  {\n"
            "    \"bundleName\": null,\n"
            "    \"locomotiveType\": 0,\n"
            "    \"isApply\": false,\n"
            "    \"status\": 0\n"
            "  }\n"
            "]");
}

TEST_F(StoreAPITest, SaveDataAppendsOnlyNewKeys) {
  StoreAPI::SaveData<HornSfxModel>(list, Horn("WAP7"), Key);
  const std::string once = Read();
  // Returns true although nothing is added: a key that is already present counts as success, not
  // as a failure.
  EXPECT_TRUE(StoreAPI::SaveData<HornSfxModel>(list, Horn("WAP7", 9), Key));
  EXPECT_EQ(Read(), once) << "same key, other fields differ: nothing written";
  StoreAPI::SaveData<HornSfxModel>(list, Horn("wap7"), Key);
  auto loaded = StoreAPI::LoadData<HornSfxModel>(list);
  ASSERT_EQ(loaded.size(), 2u) << "keys compare case-sensitively";
  // Still 1 and not 9, so the first record won and the later one was dropped rather than merged.
  EXPECT_EQ(loaded[0].locomotiveType, 1);
  EXPECT_EQ(loaded[1].bundleName, "wap7");
}

TEST_F(StoreAPITest, UndecodableListIsNeverOverwritten) {
  // Cut off before the closing brackets, as a half-written file would be.
  const std::string broken = "[{\"bundleName\": \"a\"";
  fx::WriteFile(ListFile(), broken);
  EXPECT_TRUE(StoreAPI::LoadData<HornSfxModel>(list).empty());
  log_->Clear();
  // Treating the broken file as an empty list would write back only "b" and lose whatever could
  // still be rescued from the text.
  EXPECT_FALSE(StoreAPI::SaveData<HornSfxModel>(list, Horn("b"), Key));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed To Save The file "));
  EXPECT_EQ(Read(), broken);
  log_->Clear();
  StoreAPI::UpdateData<HornSfxModel>(
      list, [](const HornSfxModel&) { return true; }, [](HornSfxModel& h) { h.isApply = true; },
      [](std::vector<HornSfxModel>&) { ADD_FAILURE() << "no list to hand over"; });
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "UpdateData failed for " + list + ": "));
  EXPECT_EQ(Read(), broken);
}

// A folder without write permission (skipped where the rights ignore it, as for root), a
// "folder" that is a file and a folder that does not exist.
TEST_F(StoreAPITest, SaveWhereNothingCanBeWrittenFailsCleanly) {
  namespace fs = std::filesystem;
  const auto locked = dataDir() / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // The probe must fail for the read-only case to mean anything; where it succeeds, that case is
  // left out.
  const bool permissionsHold = !WriteFileAtomic(locked / "probe", std::string_view("x"));
  fx::WriteFile(dataDir() / "plain.txt", std::string("x"));
  const struct {
    const char* what;
    fs::path target;
    bool run;
  } cases[] = {
      {"read-only folder", locked / "one.dat", permissionsHold},
      {"parent is a file", dataDir() / "plain.txt" / "one.dat", true},
      {"missing folder", dataDir() / "nowhere" / "one.dat", true},
  };
  for (const auto& c : cases) {
    // Skips just this case, so the other two still run for a user whom the permissions do not
    // bind.
    if (!c.run) continue;
    log_->Clear();
    int ok = 0, failed = 0;
    StoreAPI::OverrideSaveData<HornSfxModel>(c.target.string(), Horn("a"), [&] { ++ok; }, [&] { ++failed; });
    EXPECT_EQ(ok, 0) << c.what;
    // Exactly one failure callback: the target folder is never created on the caller's behalf, and
    // the error is not reported twice.
    EXPECT_EQ(failed, 1) << c.what;
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed To Save The file ")) << c.what;
    EXPECT_FALSE(fs::exists(c.target)) << c.what;
  }
  // Only checked when the permissions hold, since otherwise the probe file itself would be in the
  // folder.
  if (permissionsHold) {
    EXPECT_TRUE(fs::is_empty(locked)) << "no temporary file left behind";
  }
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(StoreAPITest, UpdateDataRewritesOnlyWhenSomethingMatched) {
  StoreAPI::SaveData<HornSfxModel>(list, Horn("a"), Key);
  StoreAPI::SaveData<HornSfxModel>(list, Horn("b"), Key);
  // The write time is needed besides the text, because rewriting identical content would leave the
  // text the same.
  const auto before = std::filesystem::last_write_time(ListFile());
  const std::string text = Read();
  int handed = 0;
  StoreAPI::UpdateData<HornSfxModel>(
      list, [](const HornSfxModel& h) { return h.bundleName == "zzz"; }, [](HornSfxModel& h) { h.isApply = true; },
      [&](std::vector<HornSfxModel>& l) { handed = static_cast<int>(l.size()); });
  EXPECT_EQ(handed, 2) << "the loaded list is handed over even without a match";
  EXPECT_EQ(Read(), text);
  EXPECT_EQ(std::filesystem::last_write_time(ListFile()), before);

  StoreAPI::UpdateData<HornSfxModel>(
      list, [](const HornSfxModel& h) { return h.bundleName == "b"; }, [](HornSfxModel& h) { h.isApply = true; },
      [&](std::vector<HornSfxModel>& l) { EXPECT_TRUE(l[1].isApply); });
  // Loaded again from the file, to show that the change was also stored and that it touched the
  // matching record alone.
  auto loaded = StoreAPI::LoadData<HornSfxModel>(list);
  EXPECT_FALSE(loaded[0].isApply);
  EXPECT_TRUE(loaded[1].isApply);
}

TEST_F(StoreAPITest, UpdateDataWithoutDataCallsNothing) {
  const struct {
    const char* what;
    std::optional<std::string> content;
    // A missing file is reported with its full path, while a file without records is reported with
    // the list name.
    std::string warning;
  } cases[] = {
      {"missing file", std::nullopt, "File not found: " + ListFile().string()},
      {"empty list", "[]", "No data in " + list},
      {"null", "null", "No data in " + list},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(ListFile());
    if (c.content) fx::WriteFile(ListFile(), *c.content);
    log_->Clear();
    StoreAPI::UpdateData<HornSfxModel>(
        list, [](const HornSfxModel&) { return true; }, [](HornSfxModel&) {},
        [&](std::vector<HornSfxModel>&) { ADD_FAILURE() << c.what; });
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, c.warning)) << c.what << "\n" << log_->Dump();
  }
}

TEST_F(StoreAPITest, UpdateActionThatFailsLeavesTheFile) {
  StoreAPI::SaveData<HornSfxModel>(list, Horn("a"), Key);
  const std::string text = Read();
  // The exception is caught inside UpdateData and only its text reaches the log. The action runs
  // before the write, so a failure in it leaves the stored list untouched.
  StoreAPI::UpdateData<HornSfxModel>(
      list, [](const HornSfxModel&) { return true; }, [](HornSfxModel&) { throw std::runtime_error("boom"); },
      [](std::vector<HornSfxModel>&) { ADD_FAILURE(); });
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "UpdateData failed for " + list + ": boom"));
  EXPECT_EQ(Read(), text);
}

TEST_F(StoreAPITest, LoadDataWithCustomPath) {
  const auto path = (dataDir() / "18PDVE35179345.dat").string();
  const struct {
    const char* what;
    std::optional<std::string> content;
    // Blank text and null complete with a new record holding the defaults. A single field that
    // does not read fails the whole load, unlike in a list, where it costs only its own record.
    bool completes;
    std::optional<std::string> bundleName;
    std::string log;
    bool folder = false;  // a folder stands where the file would be
  } cases[] = {
      {"three blank lines", "\n\n\n", true, std::nullopt,
       "File " + path + " is empty. Returning a new HornSfxModel instance."},
      {"the text null", "null", true, std::nullopt, "is empty. Returning a new HornSfxModel instance."},
      {"a record", R"({"bundleName":"p","unknown":true})", true, "p", ""},
      {"missing file", std::nullopt, false, std::nullopt, "Failed to load the file " + path + ": "},
      {"invalid json", "{", false, std::nullopt, "Failed to load the file " + path + ": "},
      {"a list, not a record", "[]", false, std::nullopt, "Failed to load the file " + path + ": "},
      {"a field that does not read", R"({"bundleName":"p","isApply":"yes"})", false, std::nullopt,
       "Failed to load the file " + path + ": [json.exception.type_error.302] type must be boolean, but is string (member \"isApply\")"},
      {"a folder, not a file", std::nullopt, false, std::nullopt, "Failed to load the file " + path + ": ", true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(path);
    if (c.content) fx::WriteFile(path, *c.content);
    if (c.folder) std::filesystem::create_directories(path);
    log_->Clear();
    int completed = 0, failed = 0;
    // Empty until the callback runs, which keeps "no record handed over" apart from a record whose
    // bundleName is not set.
    std::optional<HornSfxModel> got;
    StoreAPI::LoadDataWithCustomPath<HornSfxModel>(
        path, [&](HornSfxModel m) { ++completed; got = m; }, [&] { ++failed; });
    EXPECT_EQ(completed, c.completes ? 1 : 0) << c.what;
    EXPECT_EQ(failed, c.completes ? 0 : 1) << c.what;
    if (got) {
      EXPECT_EQ(got->bundleName, c.bundleName) << c.what;
    }
    // An empty expected log means that the log is not checked for that case.
    if (!c.log.empty()) {
      EXPECT_TRUE(log_->Contains(c.log)) << c.what << "\n" << log_->Dump();
    }
  }
}

TEST_F(StoreAPITest, OverrideSaveDataWritesARecordOrAList) {
  const auto path = (dataDir() / "one.dat").string();
  int ok = 0;
  // The failure callback may be null. A single record is written as a bare object, not wrapped in
  // a list.
  StoreAPI::OverrideSaveData<HornSfxModel>(path, Horn("x", 2), [&] { ++ok; }, nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(ReadTextFile(path).value(),
            "{\n  \"bundleName\": \"x\",\n  \"locomotiveType\": 2,\n  \"isApply\": false,\n  \"status\": 0\n}");
  // The same path now receives a list: the object from before is replaced, and an empty list is
  // written as two brackets without a line break.
  StoreAPI::OverrideSaveData<std::vector<HornSfxModel>>(path, {}, nullptr, nullptr);
  EXPECT_EQ(ReadTextFile(path).value(), "[]");
}

TEST_F(StoreAPITest, LoadObjectAndDeleteFile) {
  EXPECT_FALSE(StoreAPI::LoadObject<HornSfxModel>("nothing").has_value());
  fx::WriteFile(dataDir() / "obj.dat", std::string(R"({"locomotiveType": 5})"));
  // LoadObject takes a bare name like the list functions do and finds "obj" as obj.dat, whereas
  // DeleteFile below needs the full path. The type 5 shows that the value came from the file and
  // not from the default.
  EXPECT_EQ(StoreAPI::LoadObject<HornSfxModel>("obj")->locomotiveType, 5);
  fx::WriteFile(dataDir() / "bad.dat", std::string("{"));
  EXPECT_FALSE(StoreAPI::LoadObject<HornSfxModel>("bad").has_value());
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to load the file bad: "));

  int deleted = 0;
  StoreAPI::DeleteFile((dataDir() / "obj.dat").string(), [&] { ++deleted; });
  // The second call finds no file and must not run its callback, so the count stays at 1.
  StoreAPI::DeleteFile((dataDir() / "obj.dat").string(), [&] { ++deleted; });
  EXPECT_EQ(deleted, 1) << "a missing file does nothing";
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "obj.dat"));
}

}  // namespace
