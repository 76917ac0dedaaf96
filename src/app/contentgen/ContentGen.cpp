/*
 * Turns a folder of JSON descriptions into a content folder for the game's store: bundles,
 * thumbnails, a promotion banner, catalogue documents and an index of the served paths. Generate
 * checks the base address, makes a stage folder beside the output, lets one Generator fill it and
 * then puts it in the output's place. Within a run, an item's description is checked, its pictures
 * or sounds are made, and Item writes its files and returns the record that joins a catalogue.
 * Titles, slugs, ids and livery looks are shared across the steps, so the promotion and the livery
 * answers must come after the catalogues. A refusal is thrown and ends the run: the stage folder
 * is removed and the old output stays as it was.
 */
#include "app/contentgen/ContentGen.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/contentgen/Pictures.h"
#include "app/contentgen/Speech.h"
#include "app/contentgen/Synth.h"
#include "engine/io/BundleWriter.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"

namespace contentgen {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Thrown inside the generator only, caught by Generate: the message names the file and item.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The store's train index of a livery -> the model whose material slots it dresses.
const char* const kLocoByIndex[] = {"Wap7", "Wam4", "Wdm", "Wdg", "Wap5"};
// The position is the TrainIndex, so reordering would give existing liveries another model's
// texture names. TrainIndex 2 gives OILTANKER_Body and OILTANKER_Underframe.
const char* const kCoachByIndex[] = {"ICF", "LHB", "OILTANKER", "DOUBLE_DECKER", "LHB_SLP"};
// Goods wagons carry an underframe where passenger coaches have an interior.
bool IsGoods(const std::string& coach) { return coach == "OILTANKER"; }

// The position is the band number that TrackEntries counts from 0 to 14. The strings become keys
// of the written TrackSound text, so their spelling, "Fourty" included, is part of the data
// format.
const char* const kTrackKeys[] = {
    "Zero_Ten",       "Ten_Twenty",       "Twenty_Thirty",       "Thirty_Fourty",      "Fourty_Fifty",
    "Fifty_Sixty",    "Sixty_Seventy",    "Seventy_Eighty",      "Eighty_Ninety",      "Ninety_Hundred",
    "Hundred_OneTen", "OneTen_OneTwenty", "OneTwenty_OneThirty", "OneThirty_OneForty", "OneForty_OneFifty"};

// StoreType values of the catalogue records.
enum StoreType { kAnnouncement = 0, kLocomotiveTexture = 1, kCoachTexture = 2, kHorn = 3, kTrackSound = 4 };

struct Catalogue {
  // It starts with a slash, which WriteDocument drops to get the path inside the stage folder.
  const char* endpoint;  // the path it is served at, below the base address
  // Starting as an array makes a catalogue without items come out as [] and not as null.
  json records = json::array();
};

// Good for one Run only: the sets and catalogues keep what they gathered, so a second Run would
// refuse its first title as used twice.
class Generator {
 public:
  // The options are kept by reference and must outlive the generator; notes may be null.
  Generator(const Options& o, fs::path stage, std::vector<std::string>* notes)
      : o_(o), stage_(std::move(stage)), notes_(notes) {}

  // The order matters. Promotion looks up livery records and looks, PromotedLiveryAnswers walks
  // the finished locomotive and coach catalogues, and the index can list only paths that were
  // written before it.
  void Run() {
    Locomotives();
    Coaches();
    Horns();
    TrackSounds();
    Announcements();
    Base();
    Promotion();
    for (const Catalogue* c : {&locos_, &coaches_, &horns_, &tracks_, &announcements_})
      WriteDocument(c->endpoint, c->records);
    PromotedLiveryAnswers();
    json index = json::array();
    // served_ is a sorted set, so the index does not depend on the order of writing and lists a
    // path once.
    for (const auto& p : served_) index.push_back(p);
    WriteFile(kIndexName, index.dump(2) + "\n", false);
  }

 private:
  // --- reading the descriptions ---
  json Read(const std::string& file) {
    auto text = engine::ReadTextFile(o_.descriptions / file);
    if (!text) throw Refused(file + ": cannot read " + (o_.descriptions / file).string());
    // Parser errors are thrown again as Refused so that the message starts with the file's name.
    try {
      return json::parse(*text);
    } catch (const std::exception& e) {
      throw Refused(file + ": " + e.what());
    }
  }
  // Returns a reference into j, so the document must stay alive while the result is used.
  static const json& Member(const json& j, const char* name, const std::string& where) {
    if (!j.is_object() || !j.contains(name)) throw Refused(where + ": no \"" + name + "\"");
    return j.at(name);
  }
  static std::string Text(const json& j, const char* name, const std::string& where) {
    const json& v = Member(j, name, where);
    if (!v.is_string()) throw Refused(where + ": \"" + name + "\" is not a text");
    return v.get<std::string>();
  }
  // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does not.
  static int Int(const json& j, const char* name, const std::string& where) {
    const json& v = Member(j, name, where);
    if (!v.is_number_integer()) throw Refused(where + ": \"" + name + "\" is not a whole number");
    return v.get<int>();
  }
  static double Number(const json& j, const char* name, const std::string& where) {
    const json& v = Member(j, name, where);
    if (!v.is_number()) throw Refused(where + ": \"" + name + "\" is not a number");
    return v.get<double>();
  }
  static engine::Color32 Colour(const json& j, const char* name, const std::string& where) {
    auto c = ParseColour(Text(j, name, where));
    if (!c) throw Refused(where + ": \"" + name + "\" is not a colour #RRGGBB");
    return *c;
  }
  // An empty list is refused too, so callers get at least one number.
  static std::vector<double> Numbers(const json& j, const char* name, const std::string& where) {
    const json& v = Member(j, name, where);
    if (!v.is_array() || v.empty()) throw Refused(where + ": \"" + name + "\" is not a list of numbers");
    std::vector<double> out;
    for (const auto& x : v) {
      if (!x.is_number()) throw Refused(where + ": \"" + name + "\" is not a list of numbers");
      out.push_back(x.get<double>());
    }
    return out;
  }
  // The number members `fields` names, read in that order into the recipe.
  template <class Recipe>
  static void ReadNumbers(Recipe& recipe, const json& j, const std::string& where,
                          std::initializer_list<std::pair<const char*, double Recipe::*>> fields) {
    // Goes through pointers to members, so one loop serves both horn and track recipes. A missing
    // or non-numeric member is refused by Number.
    for (const auto& [name, field] : fields) recipe.*field = Number(j, name, where);
  }
  static const json& List(const json& doc, const char* name, const std::string& file) {
    // An empty list passes; its catalogue is then written without records.
    const json& v = Member(doc, name, file);
    if (!v.is_array()) throw Refused(file + ": \"" + name + "\" is not a list");
    return v;
  }
  static std::string Where(const std::string& file, const char* list, std::size_t i) {
    // Gives places such as "horns.json: horns[0]", counted from 0, which lead the refusal
    // messages.
    return file + ": " + list + "[" + std::to_string(i) + "]";
  }
  static int AdType(const json& j, const std::string& where) {
    int a = Int(j, "adType", where);
    if (a < 0 || a > 2) throw Refused(where + ": \"adType\" must be 0 (none), 1 (rewarded) or 2 (interstitial)");
    return a;
  }

  // A title names the item's files on the player's device, all kinds in one folder.
  std::string Title(const json& j, const std::string& where) {
    std::string title = Text(j, "title", where);
    if (!engine::IsPlainFileName(title)) throw Refused(where + ": title \"" + title + "\" is not a plain file name");
    // The slug becomes the file name and the last part of the item's address, so a title made only
    // of signs or non-ASCII letters has nothing to be served under.
    std::string slug = Slug(title);
    if (slug.empty()) throw Refused(where + ": title \"" + title + "\" has no letters or digits");
    if (!titles_.insert(title).second) throw Refused(where + ": title \"" + title + "\" is used twice");
    // Different titles can share a slug: "Red Line" and "red-line" both give red-line, and the
    // second bundle would overwrite the first.
    if (!slugs_.insert(slug).second)
      throw Refused(where + ": title \"" + title + "\" gives the same address as another");
    return title;
  }
  void Id(int id, const std::string& where) {
    // Ids are shared by liveries, horns, track sounds and announcements. looks_ relies on this,
    // since it keys locomotive and coach liveries in one map.
    if (!ids_.insert(id).second) throw Refused(where + ": id " + std::to_string(id) + " is used twice");
  }

  // --- writing ---
  void WriteFile(const std::string& relative, const std::string& data, bool record = true) {
    WriteFile(relative, engine::Bytes(data.begin(), data.end()), record);
  }
  void WriteFile(const std::string& relative, const engine::Bytes& data, bool record = true) {
    // The relative path must not start with a slash: joining an absolute path would replace the
    // stage folder instead of going below it.
    fs::path p = stage_ / relative;
    std::error_code ec;
    // An existing folder is no error here, so items can share their parent folders.
    fs::create_directories(p.parent_path(), ec);
    std::string error;
    if (ec || !engine::WriteFileAtomic(p, data, &error)) throw Refused(p.string() + ": " + (ec ? ec.message() : error));
    // Recorded only after the write succeeded, with the leading slash that served paths carry.
    if (record) served_.insert("/" + relative);
  }
  void WriteDocument(const std::string& path, const json& doc) {
    std::string text = doc.dump(2) + "\n";
    // The cap is measured on the indented text with its final newline, which is what gets written.
    if (text.size() > engine::ServerSettings::kDefaultMaxDocumentBytes)
      throw Refused(path + ": " + std::to_string(text.size()) + " bytes, over the game's document cap");
    WriteFile(path.substr(1), text);
  }
  // A normalised http address has no slash at its end and the path begins with one, so they join
  // with exactly one slash.
  std::string Url(const std::string& path) const { return o_.baseUrl + path; }

  static engine::Bytes Png(const engine::Texture2D& t) {
    engine::Bytes b = t.EncodeToPNG();
    if (b.empty()) throw Refused("a picture did not encode");
    return b;
  }
  static std::string SizeText(std::size_t bytes) {
    char buf[32];
    // From 1048576 bytes the size is shown in MB with one decimal: 1572864 gives "1.5 MB". Below
    // that, KB are rounded up and are at least 1: 1536 bytes give "2 KB" and 0 bytes give "1 KB".
    if (bytes >= (1u << 20))
      std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    else
      std::snprintf(buf, sizeof buf, "%zu KB", std::max<std::size_t>(1, (bytes + 1023) / 1024));
    return buf;
  }

  // One element of a catalogue's list, its title checked: where it stands (for messages) and the
  // publisher its catalogue names.
  struct Described {
    // The members refer to locals of ForEachDescribed and are valid only while the callback runs,
    // so a callback must copy what it keeps.
    const json& d;
    const std::string& where;
    const std::string& title;
    const std::string& publisher;
  };
  // Reads `file` and hands every element of its list `listName` to `each`, in order.
  template <class Each>
  void ForEachDescribed(const std::string& file, const char* listName, Each&& each) {
    // The document stays in this local for the whole loop because the list and its elements are
    // references into it.
    json doc = Read(file);
    const std::string publisher = Text(doc, "publisherName", file);
    const json& list = List(doc, listName, file);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = Where(file, listName, i);
      // The title is claimed before the callback runs, so a clash is refused before the item's
      // pictures or sounds are made.
      const std::string title = Title(list[i], where);
      each(Described{list[i], where, title, publisher});
    }
  }

  // Writes the item's bundle and thumbnail and returns its catalogue record, members in the
  // record's declared order.
  json Item(const Described& item, const std::vector<engine::BundleItem>& entries, const engine::Texture2D& thumbnail,
            int storeType, int trainIndex, int locomotiveType, int coachType) {
    const json& d = item.d;
    const std::string& where = item.where;
    const std::string& title = item.title;
    int id = Int(d, "id", where);
    // Claimed before the bundle is built and before the caller stores anything under the id.
    Id(id, where);
    std::string error;
    engine::Bytes bundle = engine::BuildBundle(entries, &error);
    // An empty result is how BuildBundle reports failure; the reason is in error.
    if (bundle.empty()) throw Refused(where + ": bundle not made: " + error);
    // Checked before the item's first file is written.
    if (bundle.size() > engine::ServerSettings::kDefaultMaxBundleBytes)
      throw Refused(where + ": bundle of " + std::to_string(bundle.size()) + " bytes, over the game's bundle cap");
    const std::string slug = Slug(title);
    const std::string bundlePath = "/KVR/Store/Bundles/" + slug, thumbPath = "/KVR/Store/Thumbnails/" + slug + ".png";
    WriteFile(bundlePath.substr(1), bundle);
    WriteFile(thumbPath.substr(1), Png(thumbnail));
    // The json type here keeps insertion order, so the order of these assignments is the order of
    // members in the written record.
    json r;
    r["id"] = id;
    r["title"] = title;
    r["description"] = Text(d, "description", where);
    r["thumbnailUrl"] = Url(thumbPath);
    r["bundleUrl"] = Url(bundlePath);
    r["bundleSize"] = SizeText(bundle.size());
    r["publisherName"] = item.publisher;
    // Members read this late can still refuse the item after its files were written; that leaves
    // nothing behind, because Generate then removes the whole stage folder.
    r["adType"] = AdType(d, where);
    r["Status"] = 0;
    // Callers pass 0 for whichever of TrainIndex, LocomotiveType and CoachType does not apply to
    // the kind, so the record has the same members for every storeType.
    r["TrainIndex"] = trainIndex;
    r["storeType"] = storeType;
    r["LocomotiveType"] = locomotiveType;
    r["CoachType"] = coachType;
    return r;
  }

  static engine::BundleItem Texture(const std::string& name, const engine::Texture2D& t) {
    return {name, engine::AssetKind::Texture, name + ".png", Png(t)};
  }
  static engine::BundleItem TextEntry(const std::string& name, const json& doc) {
    std::string text = doc.dump(2);
    return {name, engine::AssetKind::Text, name + ".json", engine::Bytes(text.begin(), text.end())};
  }
  static engine::BundleItem Wav(const std::string& name, const std::vector<float>& samples) {
    return {name, engine::AssetKind::Audio, name + ".wav", EncodeWav(samples)};
  }

  // secondMember is the JSON member that holds the second part's colour: "roof" for locomotives,
  // "second" for coaches and wagons.
  LiveryLook Look(const json& d, const std::string& where, const char* secondMember) {
    LiveryLook look{Colour(d, "body", where), Colour(d, "stripe", where), Colour(d, "accent", where),
                    Colour(d, secondMember, where), Text(d, "pattern", where)};
    if (look.pattern != "stripes" && look.pattern != "band" && look.pattern != "chevron")
      throw Refused(where + ": \"pattern\" must be stripes, band or chevron");
    return look;
  }
  static int TrainIndex(const json& d, const std::string& where, std::size_t count) {
    int i = Int(d, "TrainIndex", where);
    // The bound keeps the caller's models[index] inside the array: with five models, 4 passes and
    // 5 is refused.
    if (i < 0 || static_cast<std::size_t>(i) >= count)
      throw Refused(where + ": \"TrainIndex\" must be 0 to " + std::to_string(count - 1));
    return i;
  }

  // --- the catalogues ---
  // A livery dresses its model's body and one second part: a locomotive's roof, a coach's
  // interior or a goods wagon's underframe. A coach livery may carry its rake's configuration.
  void Liveries(const std::string& file, const char* const* models, std::size_t modelCount, bool locomotive,
                int storeType, Catalogue& into) {
    ForEachDescribed(file, "liveries", [&](const Described& it) {
      int index = TrainIndex(it.d, it.where, modelCount);
      std::string model = models[index];
      LiveryLook look = Look(it.d, it.where, locomotive ? "roof" : "second");
      std::vector<engine::BundleItem> entries;
      // The configuration goes in as the first entry, ahead of the textures. A locomotive's
      // description may hold the member, but it is ignored.
      if (!locomotive && it.d.contains("CoachConfig")) entries.push_back(CoachConfig(it.d["CoachConfig"], it.where));
      // Completes names such as Wap7_Roof, ICF_Interior and OILTANKER_Underframe, which tie the
      // texture to the model's part.
      const char* second = locomotive ? "_Roof" : IsGoods(model) ? "_Underframe" : "_Interior";
      entries.push_back(Texture(model + "_Body", BodyAlbedo(look)));
      entries.push_back(Texture(model + "_Body_Normal", BodyNormal()));
      entries.push_back(Texture(model + "_Body_Height", BodyHeight()));
      entries.push_back(Texture(model + second, SecondPart(look.second)));
      json r = Item(it, entries, LiveryThumbnail(look, locomotive), storeType, index, 0, 0);
      // Kept for the promotion banner, which draws two liveries again. Item has already refused a
      // repeated id, so no earlier look is replaced.
      looks_[r["id"].get<int>()] = look;
      into.records.push_back(std::move(r));
    });
  }
  void Locomotives() {
    Liveries("locomotives.json", kLocoByIndex, std::size(kLocoByIndex), true, kLocomotiveTexture, locos_);
  }
  void Coaches() { Liveries("coaches.json", kCoachByIndex, std::size(kCoachByIndex), false, kCoachTexture, coaches_); }
  engine::BundleItem CoachConfig(const json& c, const std::string& where) {
    // The entry is built anew from the three checked values, so other members of the description
    // do not reach the bundle. generatorCarIndex is required and checked even when hasGeneratorCar
    // is false.
    std::string at = where + ": CoachConfig";
    int generator = Int(c, "generatorCarIndex", at), limit = Int(c, "coachLimit", at);
    const json& has = Member(c, "hasGeneratorCar", at);
    if (!has.is_boolean()) throw Refused(at + ": \"hasGeneratorCar\" is not true or false");
    if (generator < 0 || generator > 4) throw Refused(at + ": \"generatorCarIndex\" must be 0 to 4");
    if (limit < 1 || limit > 24) throw Refused(at + ": \"coachLimit\" must be 1 to 24");
    return TextEntry("CoachConfig",
                     json{{"generatorCarIndex", generator}, {"hasGeneratorCar", has.get<bool>()}, {"coachLimit", limit}});
  }

  HornRecipe Horn(const json& h, const std::string& where) {
    HornRecipe s;
    s.tonesHz = Numbers(h, "tones", where);
    s.harmonics = Numbers(h, "harmonics", where);
    ReadNumbers(s, h, where,
                {{"start", &HornRecipe::startSeconds}, {"loop", &HornRecipe::loopSeconds}, {"end", &HornRecipe::endSeconds}});
    // The limits apply to the base tones; the harmonics need only be a non-empty list of numbers.
    for (double f : s.tonesHz)
      if (f < 40 || f > 4000) throw Refused(where + ": a tone outside 40 to 4000 Hz");
    for (double t : {s.startSeconds, s.loopSeconds, s.endSeconds})
      if (t < 0.05 || t > 5) throw Refused(where + ": a part shorter than 0.05 s or longer than 5 s");
    return s;
  }
  // The "LocoHorn" text and the clips of a horn pack; a horn given as "NA" is absent.
  std::vector<engine::BundleItem> HornEntries(const json& d, const std::string& where, std::vector<double>* tones) {
    json config;
    std::vector<engine::BundleItem> clips;
    bool any = false;
    for (const char* horn : {"A", "B"}) {
      std::string key = std::string("horn") + horn;
      const json& h = Member(d, key.c_str(), where);
      // The comparison ignores case, so "na" passes too, but the capital form is written.
      if (h.is_string()) {
        std::string na = h.get<std::string>();
        std::transform(na.begin(), na.end(), na.begin(), [](unsigned char c) { return std::toupper(c); });
        if (na != "NA") throw Refused(where + ": \"" + key + "\" is neither a horn nor \"NA\"");
        // An absent horn still gets its three parts in the configuration, so readers find the same
        // keys for A and B.
        config[key] = {{"start", "NA"}, {"loop", "NA"}, {"end", "NA"}};
        continue;
      }
      HornRecipe recipe = Horn(h, where + ": " + key);
      // Takes the tones of the first horn present: A's, or B's when A is "NA". The thumbnail is
      // drawn from them; the base pack has no thumbnail and passes null.
      if (tones && tones->empty()) *tones = recipe.tonesHz;
      any = true;
      json names;
      for (const char* part : {"start", "loop", "end"}) {
        // The name, such as A_start, is used for both the clip and the configuration's reference
        // to it, so the two must stay the same.
        std::string name = std::string(horn) + "_" + part;
        names[part] = name;
        clips.push_back(Wav(name, HornPart(recipe, part)));
      }
      config[key] = names;
    }
    if (!any) throw Refused(where + ": a horn pack without a horn");
    // The text comes first and the clips follow in the order A_start, A_loop, A_end, then B's.
    std::vector<engine::BundleItem> entries = {TextEntry("LocoHorn", config)};
    entries.insert(entries.end(), clips.begin(), clips.end());
    return entries;
  }

  void Horns() {
    ForEachDescribed("horns.json", "horns", [&](const Described& it) {
      int type = Int(it.d, "LocomotiveType", it.where);
      if (type < 0 || type > 5) throw Refused(it.where + ": \"LocomotiveType\" must be 0 (Wap7) to 5 (Wap4)");
      std::vector<double> tones;
      // A statement of its own because it fills tones, which the thumbnail below reads. As
      // arguments of the same call the two could run in either order.
      auto entries = HornEntries(it.d, it.where, &tones);
      horns_.records.push_back(Item(it, entries, WaveThumbnail(tones, {240, 190, 60, 255}), kHorn, 0, type, 0));
    });
  }

  TrackRecipe Track(const json& d, const std::string& where) {
    TrackRecipe s;
    ReadNumbers(s, d, where,
                {{"rumble", &TrackRecipe::rumble},
                 {"rumblePerBand", &TrackRecipe::rumblePerBand},
                 {"clacksPerLoop", &TrackRecipe::clacksPerLoop},
                 {"clacksPerBand", &TrackRecipe::clacksPerBand},
                 {"clackHz", &TrackRecipe::clackHz},
                 {"clackLevel", &TrackRecipe::clackLevel}});
    // 14 is the last band's number, and with neither value negative that band has the most clacks.
    // 10 per loop with 6 more per band gives 10 + 84 = 94 and passes; 7 more per band gives 108
    // and is refused.
    if (s.clacksPerLoop < 0 || s.clacksPerBand < 0 || s.clacksPerLoop + 14 * s.clacksPerBand > 100)
      throw Refused(where + ": more than 100 clacks in a loop");
    return s;
  }
  std::vector<engine::BundleItem> TrackEntries(const TrackRecipe& recipe) {
    json config;
    std::vector<engine::BundleItem> entries;
    // Runs over exactly the entries of kTrackKeys, so the two counts must change together. Band 0
    // links Zero_Ten to Track_00, band 14 links OneForty_OneFifty to Track_14.
    for (int band = 0; band < 15; ++band) {
      char name[24];
      std::snprintf(name, sizeof name, "Track_%02d", band);
      config[kTrackKeys[band]] = name;
      entries.push_back(Wav(name, TrackBand(recipe, band)));
    }
    // Put in front only now, because the configuration is complete only after the loop.
    entries.insert(entries.begin(), TextEntry("TrackSound", config));
    return entries;
  }

  void TrackSounds() {
    ForEachDescribed("tracksounds.json", "packs", [&](const Described& it) {
      int type = Int(it.d, "CoachType", it.where);
      if (type < 1 || type > 8) throw Refused(it.where + ": \"CoachType\" must be 1 (ICF) to 8 (LHB_SLP)");
      TrackRecipe recipe = Track(it.d, it.where);
      // The picture shows the clacks of band 4, rounded and held between 1 and 12: 3 per loop with
      // 0.5 per band gives 5 joints. The bounds are long to match what lround returns.
      int joints = static_cast<int>(std::clamp(std::lround(recipe.clacksPerLoop + 4 * recipe.clacksPerBand), 1L, 12L));
      tracks_.records.push_back(Item(it, TrackEntries(recipe), TrackThumbnail({90, 150, 210, 255}, joints),
                                     kTrackSound, 0, 0, type));
    });
  }

  std::vector<std::string> Stations(const std::string& route, const std::string& where) {
    // The route becomes part of a path on the next line, so it is checked before the path is
    // formed.
    if (!engine::IsPlainFileName(route)) throw Refused(where + ": route \"" + route + "\" is not a plain name");
    fs::path file = o_.routes / (route + ".json");
    auto text = engine::ReadTextFile(file);
    if (!text) throw Refused(where + ": no route layout " + file.string());
    std::vector<std::string> names;
    // A missing "stations" or "name" throws just as broken JSON does, so one handler covers both
    // and names the layout file.
    try {
      const json layout = json::parse(*text);
      for (const auto& s : layout.at("stations")) names.push_back(s.at("name").get<std::string>());
    } catch (const std::exception& e) {
      throw Refused(file.string() + ": stations: " + e.what());
    }
    // Announcements takes the first and last station without checking, so the list must not be
    // empty.
    if (names.empty()) throw Refused(file.string() + ": no stations");
    return names;
  }

  static std::string Fill(std::string text, const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the key is not filled
    // again and the loop ends.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
    return text;
  }

  // The chime, then the spoken text when the speech program speaks; without it the chime alone,
  // followed by one pip per station number so that every station sounds different.
  std::vector<float> Announcement(const std::vector<double>& chime, std::size_t station, const std::string& voice,
                                  const std::string& text, const std::string& where) {
    std::vector<float> out = Chime(chime, 0.15);
    std::string error;
    if (auto speech = Speak(o_.espeak, voice, text, stage_, &error)) {
      // Set as soon as one announcement is spoken; it decides the closing note of Announcements.
      spoke_ = true;
      const auto& data = speech->data();
      const int channels = std::max(1, speech->channels());
      // The number of speech frames to advance per output frame. At half of kRate the step is 0.5
      // and a frame is used twice; at twice kRate every second frame is skipped. Nothing is
      // interpolated.
      const double step = static_cast<double>(speech->frequency()) / kRate;
      const auto frames = static_cast<std::size_t>(speech->samples() / step);
      for (std::size_t i = 0; i < frames; ++i) {
        // The frame number is cut to a whole number before it is multiplied by the channels, so
        // the index lands on a frame's first channel. With two channels, step 0.5 and i = 3, that
        // is frame 1, index 2.
        auto at = static_cast<std::size_t>(static_cast<double>(i) * step) * static_cast<std::size_t>(channels);
        out.push_back(at < data.size() ? data[at] : 0.0f);
      }
      // Adds half a second of silence at the rate kRate.
      out.insert(out.end(), static_cast<std::size_t>(kRate / 2), 0.0f);
      return out;
    }
    // Silent when no speech program was named, since chimes are then the expected result.
    // Otherwise only the first failure is noted, not one for each station.
    if (!o_.espeak.empty() && !speechWarned_) {
      speechWarned_ = true;
      if (notes_) notes_->push_back(where + ": speech failed (" + error + "), chimes instead");
    }
    // The station number counts from 0, so one is added: station 2 with a first chime tone of 600
    // gives three pips of 1200.
    std::vector<double> pips(station + 1, chime.empty() ? 880.0 : chime.front() * 2);
    auto tail = Chime(pips, 0.6);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }

  void Announcements() {
    ForEachDescribed("announcements.json", "packs", [&](const Described& it) {
      std::vector<std::string> stations = Stations(Text(it.d, "route", it.where), it.where);
      std::vector<double> chime = Numbers(it.d, "chimeHz", it.where);
      std::string voice = Text(it.d, "voice", it.where), pattern = Text(it.d, "text", it.where);
      std::vector<engine::BundleItem> entries;
      for (std::size_t s = 0; s < stations.size(); ++s) {
        // {station} is filled first, then {last}, then {first}. On a route with one station all
        // three give the same name.
        std::string said =
            Fill(Fill(Fill(pattern, "{station}", stations[s]), "{last}", stations.back()), "{first}", stations.front());
        // Pads to two digits: the first station is 01 and the tenth is 10. The number also keeps
        // entry names apart when two stations share a name.
        const std::string number = (s + 1 < 10 ? "0" : "") + std::to_string(s + 1);
        // The station's name may hold anything; the archive entry's name stays plain.
        entries.push_back({number + " " + stations[s], engine::AssetKind::Audio, "station" + number + ".wav",
                           EncodeWav(Announcement(chime, s, voice, said, it.where))});
      }
      announcements_.records.push_back(Item(it, entries,
                                            StationsThumbnail({200, 70, 60, 255}, static_cast<int>(stations.size())),
                                            kAnnouncement, 0, 0, 0));
    });
    // One spoken announcement is enough for the first text, so a run in which some stations fell
    // back to chimes reports both this and the failure note.
    if (notes_)
      notes_->push_back(spoke_ ? "announcements spoken with " + o_.espeak
                               : "announcements are chimes (no speech program)");
  }

  // The packs a locomotive or coach type falls back on when none is applied.
  void Base() {
    // These packs get no id, thumbnail or catalogue record; they are only files at an address made
    // from their title. Their titles are still claimed, so a store item cannot overwrite them.
    const std::string file = "base.json";
    json doc = Read(file);
    const json& horn = Member(doc, "horn", file);
    std::string hornTitle = Title(horn, file + ": horn");
    std::string error;
    engine::Bytes hornPack = engine::BuildBundle(HornEntries(horn, file + ": horn", nullptr), &error);
    const json& track = Member(doc, "trackSound", file);
    std::string trackTitle = Title(track, file + ": trackSound");
    engine::Bytes trackPack = engine::BuildBundle(TrackEntries(Track(track, file + ": trackSound")), &error);
    // Both packs are built before either is written.
    if (hornPack.empty() || trackPack.empty()) throw Refused(file + ": base pack not made: " + error);
    WriteFile("KVR/Store/Bundles/" + Slug(hornTitle), hornPack);
    WriteFile("KVR/Store/Bundles/" + Slug(trackTitle), trackPack);
  }

  void Promotion() {
    const std::string file = "promotion.json";
    json d = Read(file);
    int loco = Int(d, "LocomotiveId", file), coach = Int(d, "CoachId", file);
    // looks_ holds locomotive and coach liveries together, so the search in the catalogue is what
    // refuses a coach's id given as LocomotiveId.
    if (!looks_.count(loco) || !Find(locos_, loco))
      throw Refused(file + ": no locomotive livery with id " + std::to_string(loco));
    if (!looks_.count(coach) || !Find(coaches_, coach))
      throw Refused(file + ": no coach livery with id " + std::to_string(coach));
    std::string name = Text(d, "PromotionName", file);
    if (!engine::IsPlainFileName(name) || Slug(name).empty())
      throw Refused(file + ": PromotionName is not a plain file name");
    std::string route = Text(d, "RouteName", file);
    // The list is not used; the call is made for its refusal when the layout is missing, broken or
    // has no stations.
    Stations(route, file);  // a route the game has
    const json& b = Member(d, "banner", file);
    BannerLook banner{Int(b, "width", file + ": banner"),   Int(b, "height", file + ": banner"),
                      Colour(b, "sky", file + ": banner"),  Colour(b, "ground", file + ": banner"),
                      Colour(b, "rain", file + ": banner"), Colour(b, "accent", file + ": banner")};
    const std::string bannerPath = "/KVR/Promotion/" + Slug(name) + ".jpg";
    // Both ids were found above, so the [] lookups return existing looks and do not insert empty
    // ones.
    engine::Bytes jpg = PromotionBanner(banner, looks_[loco], looks_[coach]).EncodeToJPG(85);
    if (jpg.empty()) throw Refused(file + ": the banner did not encode");
    WriteFile(bannerPath.substr(1), jpg);
    json r;
    r["id"] = Int(d, "id", file);
    r["LocomotiveId"] = loco;
    r["CoachId"] = coach;
    r["Heading"] = Text(d, "Heading", file);
    r["PromotionName"] = name;
    r["PromotionalBanner"] = Url(bannerPath);
    r["PrimaryButtonColorCode"] = Text(d, "PrimaryButtonColorCode", file);
    r["RouteName"] = route;
    r["PrimaryButtonText"] = Text(d, "PrimaryButtonText", file);
    r["adType"] = AdType(d, file);
    r["status"] = Int(d, "status", file);
    r["weather"] = Int(d, "weather", file);
    r["promotionType"] = Int(d, "promotionType", file);
    if (r["weather"].get<int>() < 0 || r["weather"].get<int>() > 5)
      throw Refused(file + ": \"weather\" must be 0 to 5");
    // Unlike the catalogues, the document is a single object and not a list. It is written only
    // after the weather check above has passed.
    WriteDocument("/KVR/PromotionalBanner.php", r);
  }

  static const json* Find(const Catalogue& c, int id) {
    // Returns a pointer into the catalogue's records, or null when no record has the id. Adding
    // records may move them and invalidate it.
    for (const auto& r : c.records)
      if (r["id"].get<int>() == id) return &r;
    return nullptr;
  }

  // What "/KVR/FetchSpecificDlc.php" answers, as static files for a web server that cannot
  // compute it (deploy/nginx picks the file by the query); the local server computes the same.
  void PromotedLiveryAnswers() {
    // The answer carries only part of the record, and TrainIndex becomes a text here while the
    // catalogue keeps it as a number.
    auto livery = [](const json& r) {
      return json{{"title", r["title"]},
                  {"thumbnailUrl", r["thumbnailUrl"]},
                  {"bundleUrl", r["bundleUrl"]},
                  {"TrainIndex", std::to_string(r["TrainIndex"].get<int>())}};
    };
    // Writes one document per locomotive livery, one per coach livery and one per pair: 3
    // locomotives and 4 coaches give 3 + 4 + 12 = 19. The pairs multiply, so the count grows
    // quickly with the catalogues.
    for (const auto& l : locos_.records) {
      WriteDocument("/KVR/FetchSpecificDlc/locomotive-" + std::to_string(l["id"].get<int>()) + ".json",
                    json{{"locomotive", livery(l)}});
      for (const auto& c : coaches_.records)
        WriteDocument("/KVR/FetchSpecificDlc/both-" + std::to_string(l["id"].get<int>()) + "-" +
                          std::to_string(c["id"].get<int>()) + ".json",
                      json{{"locomotive", livery(l)}, {"coach", livery(c)}});
    }
    for (const auto& c : coaches_.records)
      WriteDocument("/KVR/FetchSpecificDlc/coach-" + std::to_string(c["id"].get<int>()) + ".json",
                    json{{"coach", livery(c)}});
  }

  const Options& o_;
  fs::path stage_;
  std::vector<std::string>* notes_;
  // Titles and slugs are shared by every kind and the base packs; served_ holds paths with their
  // leading slash.
  std::set<std::string> titles_, slugs_, served_;
  std::set<int> ids_;
  std::map<int, LiveryLook> looks_;
  Catalogue locos_{"/KVR/LocomotiveApi.php"}, coaches_{"/KVR/CoachApi.php"}, horns_{"/KVR/Horn-Api.php"},
      tracks_{"/KVR/TrackSound.php"}, announcements_{"/KVR/Announcement-Api.php"};
  bool spoke_ = false, speechWarned_ = false;
};

}  // namespace

std::string Slug(const std::string& title) {
  std::string s;
  // Remembers that separators were passed; the dash is written only when another letter or digit
  // follows. Runs therefore give one dash and the ends none: " Red & Gold!" becomes red-gold.
  bool dash = false;
  for (unsigned char c : title) {
    // The test against 0x80 keeps the result ASCII in any locale. The bytes of other characters
    // count as separators, so "Café 2" becomes caf-2. The unsigned type is needed because isalnum
    // is undefined for negative values.
    if (std::isalnum(c) && c < 0x80) {
      if (dash && !s.empty()) s += '-';
      s += static_cast<char>(std::tolower(c));
      dash = false;
    } else {
      dash = true;
    }
  }
  return s;
}

bool NormaliseBaseUrl(std::string& url, std::string* error) {
  // Lets the checks below report and return in one step. The address is changed only on success,
  // so the message quotes it as given.
  auto fail = [&](const std::string& why) {
    if (error) *error = "base address \"" + url + "\": " + why;
    return false;
  };
  // The placeholder is no http address and would fail the checks below, so it is accepted first
  // and left as it is.
  if (url == engine::ContentServer::kBaseUrlPlaceholder) return true;
  std::string rest;
  if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else
    return fail("must start with http:// or https://");
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty() || rest[0] == '/') return fail("has no host");
  for (unsigned char c : rest)
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '\\' || c == '?' || c == '#' || c == '<' || c == '>')
      return fail("holds a space, quote, query or other character an address cannot carry");
  url = url.substr(0, url.find("://") + 3) + rest;
  return true;
}

bool Generate(const Options& options, std::string* error, std::vector<std::string>* notes) {
  // A copy, because the base address is filled in and normalised below. The generator refers to
  // this copy, which outlives it.
  Options o = options;
  if (o.baseUrl.empty()) o.baseUrl = engine::ContentServer::kBaseUrlPlaceholder;
  if (!NormaliseBaseUrl(o.baseUrl, error)) return false;
  // A path that ends in a slash has no file name and is refused too, since the stage folder's name
  // is built from it.
  if (o.out.empty() || !o.out.has_filename()) {
    if (error) *error = "no content folder given";
    return false;
  }
  // It stands beside the output so that the closing rename stays within one parent folder. The
  // process number keeps runs of different processes apart: content becomes content.making-4321.
  const fs::path stage = o.out.parent_path() / (o.out.filename().string() + ".making-" + std::to_string(::getpid()));
  std::error_code ec;
  // Clears what an earlier process with the same number may have left, so old files do not slip
  // into the new content.
  fs::remove_all(stage, ec);
  fs::create_directories(stage, ec);
  if (ec) {
    if (error) *error = stage.string() + ": " + ec.message();
    return false;
  }
  // Catches more than Refused, so an exception from the JSON library or a failed allocation also
  // ends in an error text and a removed stage folder.
  try {
    Generator(o, stage, notes).Run();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    fs::remove_all(stage, ec);
    return false;
  }
  // A server that ran on the old folder keeps its POST log.
  const fs::path log = o.out / engine::ContentServer::kPostLogName;
  if (fs::exists(log, ec)) fs::rename(log, stage / engine::ContentServer::kPostLogName, ec);
  // The old folder must go first, because a folder cannot be renamed onto one that still has files
  // in it. Until this point a failure leaves the old content in place.
  fs::remove_all(o.out, ec);
  fs::rename(stage, o.out, ec);
  // Tests the outcome of the rename. On failure the stage folder is kept, since it may now hold
  // the only finished content, and the message says where it is.
  if (ec) {
    if (error) *error = "cannot put " + stage.string() + " in place of " + o.out.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace contentgen
