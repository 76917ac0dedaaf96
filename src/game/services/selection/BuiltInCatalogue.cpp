/*
 * Turns three constant tables and two walks over enum values into the entries the selection
 * catalogues start with. Locomotive and coach rows pass through PricedEntry for id, price and
 * painted texture, then their builder adds the type fields; end-of-train rows have no id or price
 * and go straight to Livery. The sound lists use no table: they ask the audio code for a bundle
 * name per type and wrap it with BasePack. Nothing is cached here, so each call allocates new
 * objects.
 */
#include "game/services/selection/BuiltInCatalogue.h"

#include "engine/io/Texture2D.h"
#include "engine/net/ServerSettings.h"
#include "game/driving/audio/BaseSoundPacks.h"

namespace TC = kestovarstudio::Trains::Coach;
using engine::Color32;

namespace selection {

namespace {

// One locomotive livery. The name gives the unlock id while the type gives the texture name, and
// the two need not match: WAG9 is listed as Wap7, so its albedo is called "Wap7_Body". Rows are
// filled by position, so a field inserted in the middle shifts the values of each row. Row order
// is also the order of the returned list.
struct LocoRow {
  LocomotiveNames name;
  LocomotiveType type;
  int price;  // 0: free
  Color32 body, stripe;
};

// One free entry per class; the prices climb with how special the livery is, and the cheapest
// fit inside the coins a new player starts with.
const LocoRow kLocoRows[] = {
    {LocomotiveNames::ARMY_LOCO_WAP7, LocomotiveType::Wap7, 6000, {84, 96, 52, 255}, {200, 190, 140, 255}},
    {LocomotiveNames::WAP_P7, LocomotiveType::Wap7, 0, {38, 76, 160, 255}, {235, 235, 240, 255}},
    {LocomotiveNames::WAP5_FORTUNE, LocomotiveType::Wap5, 5000, {230, 200, 40, 255}, {170, 40, 40, 255}},
    {LocomotiveNames::WAP7_VELTOR, LocomotiveType::Wap7, 3500, {20, 20, 28, 255}, {240, 120, 20, 255}},
    {LocomotiveNames::WAP7_KORDAN, LocomotiveType::Wap7, 3500, {120, 20, 40, 255}, {230, 200, 120, 255}},
    {LocomotiveNames::WAP7_FORTUNE, LocomotiveType::Wap7, 5000, {230, 200, 40, 255}, {38, 76, 160, 255}},
    {LocomotiveNames::WAP7_GOEL_TMT, LocomotiveType::Wap7, 4000, {200, 40, 40, 255}, {250, 250, 250, 255}},
    {LocomotiveNames::WAP7_500D, LocomotiveType::Wap7, 1500, {60, 60, 70, 255}, {250, 200, 40, 255}},
    {LocomotiveNames::WAP7_TATASTEEL, LocomotiveType::Wap7, 4000, {20, 60, 140, 255}, {200, 200, 210, 255}},
    {LocomotiveNames::WAP7_MISTAL, LocomotiveType::Wap7, 3000, {40, 150, 150, 255}, {240, 240, 240, 255}},
    {LocomotiveNames::WAG9, LocomotiveType::Wap7, 2000, {200, 90, 30, 255}, {240, 220, 80, 255}},
    {LocomotiveNames::WAP7_AZADI_KA_AMRIT_MAHOTSAV, LocomotiveType::Wap7, 8000, {240, 140, 30, 255}, {20, 130, 60, 255}},
    {LocomotiveNames::WAP7_TAMILNADU_TOURIST, LocomotiveType::Wap7, 6000, {30, 120, 60, 255}, {240, 200, 60, 255}},
    {LocomotiveNames::WAP5, LocomotiveType::Wap5, 0, {170, 40, 40, 255}, {240, 240, 240, 255}},
    {LocomotiveNames::WAM4_GREEN, LocomotiveType::Wam4, 2500, {40, 130, 70, 255}, {230, 220, 150, 255}},
    {LocomotiveNames::WAM4_TATA, LocomotiveType::Wam4, 3000, {30, 60, 130, 255}, {220, 220, 230, 255}},
    {LocomotiveNames::WAM4_TIGERFACE, LocomotiveType::Wam4, 4500, {230, 130, 30, 255}, {20, 20, 20, 255}},
    {LocomotiveNames::WAP4, LocomotiveType::Wap4, 0, {120, 30, 30, 255}, {235, 200, 60, 255}},
    {LocomotiveNames::WDM3D_BLUE, LocomotiveType::Wdm, 0, {40, 80, 170, 255}, {235, 235, 240, 255}},
    {LocomotiveNames::WDG_GOC, LocomotiveType::Wdg, 0, {60, 90, 150, 255}, {240, 200, 50, 255}},
    {LocomotiveNames::WDP4D, LocomotiveType::Wdg, 2500, {200, 60, 30, 255}, {240, 220, 60, 255}},
    {LocomotiveNames::WDP4D_100_YEARS_CELEBRATION, LocomotiveType::Wdg, 7000, {180, 20, 50, 255}, {240, 200, 60, 255}},
    {LocomotiveNames::WDG_S6, LocomotiveType::Wdg, 3000, {90, 60, 140, 255}, {240, 240, 240, 255}},
    {LocomotiveNames::WAM4, LocomotiveType::Wam4, 0, {40, 110, 170, 255}, {230, 230, 230, 255}},
    {LocomotiveNames::WAP7_TORVE, LocomotiveType::Wap7, 4500, {30, 30, 30, 255}, {200, 30, 30, 255}},
    {LocomotiveNames::WAP7_JOYEBIKE, LocomotiveType::Wap7, 4500, {30, 170, 200, 255}, {250, 250, 250, 255}},
    {LocomotiveNames::WAP7_CentuarySuperstar, LocomotiveType::Wap7, 5500, {120, 40, 140, 255}, {240, 200, 60, 255}},
    {LocomotiveNames::WAP7_AMRITBHARAT, LocomotiveType::Wap7, 9000, {240, 120, 30, 255}, {90, 90, 95, 255}},
    {LocomotiveNames::WAP7_HALDIRAM, LocomotiveType::Wap7, 5500, {200, 30, 30, 255}, {240, 200, 40, 255}},
    {LocomotiveNames::WDP4D_ZANTIP, LocomotiveType::Wdg, 5000, {30, 140, 90, 255}, {240, 240, 240, 255}},
};

// One coach livery with the vehicle that closes its rake. PricedEntry reads name, price, body and
// stripe from this struct and from LocoRow alike, so those four members must keep the same names
// in both. An eog of NONE has no row in kEogRows: VANDE_BHARAT therefore refers to a type without
// a built-in texture set.
struct CoachRow {
  CoachNames name;
  TC::CoachType coach;
  TC::EOGType eog;
  int price;  // 0: free
  Color32 body, stripe;
};

// One free rake per coach type; passenger rakes close with the guard van of their build,
// goods rakes with a caboose, the self-propelled set with none.
const CoachRow kCoachRows[] = {
    {CoachNames::ICF_BLUE, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 0, {40, 70, 140, 255}, {235, 235, 240, 255}},
    {CoachNames::OLD_ICF_RAJDHANI, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 3000, {140, 30, 40, 255}, {230, 200, 120, 255}},
    {CoachNames::OLD_ICF_SHATABDI, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 3000, {50, 70, 150, 255}, {230, 230, 120, 255}},
    {CoachNames::MAHAMANA, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 4000, {150, 40, 60, 255}, {240, 200, 80, 255}},
    {CoachNames::UTKRISHT, TC::CoachType::ICF, TC::EOGType::ICF_UTKRISHT, 3500, {120, 40, 90, 255}, {240, 190, 60, 255}},
    {CoachNames::TEJAS, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 5000, {200, 130, 40, 255}, {60, 60, 70, 255}},
    {CoachNames::PILGRIMAGE, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 2500, {240, 150, 40, 255}, {150, 40, 30, 255}},
    {CoachNames::RAJDHANI, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 6000, {160, 30, 40, 255}, {230, 200, 140, 255}},
    {CoachNames::HUMSAFAR, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 5000, {60, 70, 160, 255}, {240, 150, 40, 255}},
    {CoachNames::MAITREE, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 4500, {40, 120, 80, 255}, {240, 240, 240, 255}},
    {CoachNames::HYBRID, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 3500, {170, 30, 30, 255}, {50, 70, 150, 255}},
    {CoachNames::DECCAN_QUEEN, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 5500, {30, 40, 110, 255}, {200, 30, 30, 255}},
    {CoachNames::ANTHODAYA, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 3000, {240, 140, 40, 255}, {120, 40, 120, 255}},
    {CoachNames::DURONTO, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 5500, {230, 200, 40, 255}, {40, 130, 70, 255}},
    {CoachNames::BCACBMB, TC::CoachType::BCNABMB, TC::EOGType::CABOOSE, 0, {110, 70, 50, 255}, {90, 60, 40, 255}},
    {CoachNames::BOXN_HL, TC::CoachType::Coal, TC::EOGType::CABOOSE, 0, {90, 60, 40, 255}, {70, 45, 30, 255}},
    {CoachNames::BOXCAR, TC::CoachType::BOXCAR, TC::EOGType::CABOOSE, 0, {100, 60, 45, 255}, {80, 50, 35, 255}},
    {CoachNames::OIL_TANKER, TC::CoachType::OILTANKER, TC::EOGType::CABOOSE, 0, {30, 30, 30, 255}, {230, 230, 230, 255}},
    {CoachNames::BIHAR_SAMPARK_KRANTI, TC::CoachType::ICF, TC::EOGType::ICF_BIHAR_SAMP, 3500, {200, 90, 30, 255}, {240, 220, 150, 255}},
    {CoachNames::SHATABDI, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 5000, {50, 70, 150, 255}, {230, 230, 120, 255}},
    {CoachNames::GARIB_RATH, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 2500, {40, 120, 60, 255}, {240, 200, 60, 255}},
    {CoachNames::DOUBLE_DECKER, TC::CoachType::DOUBLE_DECKER, TC::EOGType::LHB_EOG, 0, {200, 160, 40, 255}, {170, 30, 30, 255}},
    {CoachNames::ICF_JANSHATABDI, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 2000, {40, 120, 60, 255}, {230, 230, 230, 255}},
    {CoachNames::VANDE_BHARAT, TC::CoachType::LHB, TC::EOGType::NONE, 9000, {240, 240, 245, 255}, {40, 70, 160, 255}},
    {CoachNames::LHB, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 0, {170, 30, 30, 255}, {230, 230, 230, 255}},
    {CoachNames::ICF_V2, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 1500, {30, 90, 160, 255}, {230, 230, 230, 255}},
    {CoachNames::ICF_V3, TC::CoachType::ICF, TC::EOGType::ICF_SLR, 2000, {160, 40, 40, 255}, {230, 230, 230, 255}},
    {CoachNames::Bharat_Gaurav, TC::CoachType::LHB, TC::EOGType::LHB_EOG, 7000, {240, 140, 40, 255}, {120, 30, 30, 255}},
    {CoachNames::LHB_SLP, TC::CoachType::LHB_SLP, TC::EOGType::LHB_EOG, 0, {60, 60, 160, 255}, {230, 230, 230, 255}},
};

struct EogRow {
  TC::EOGType type;
  Color32 body, stripe;
};
// Colours belong to the type here, not to a rake: TEJAS and RAJDHANI both name LHB_EOG and so
// share its one red set. The first four rows repeat the colours of ICF_BLUE, LHB,
// BIHAR_SAMPARK_KRANTI and UTKRISHT; recolouring one of those coaches needs the same change here
// if its van is to match.
const EogRow kEogRows[] = {
    {TC::EOGType::ICF_SLR, {40, 70, 140, 255}, {235, 235, 240, 255}},
    {TC::EOGType::LHB_EOG, {170, 30, 30, 255}, {230, 230, 230, 255}},
    {TC::EOGType::ICF_BIHAR_SAMP, {200, 90, 30, 255}, {240, 220, 150, 255}},
    {TC::EOGType::ICF_UTKRISHT, {120, 40, 90, 255}, {240, 190, 60, 255}},
    {TC::EOGType::CABOOSE, {110, 70, 50, 255}, {230, 200, 60, 255}},
};

// A small albedo: the body colour with a band of the stripe colour a third of the way up,
// enough for every livery to read differently on screen.
std::shared_ptr<const TrainTexture> Livery(const std::string& model, Color32 body, Color32 stripe) {
  constexpr int kWidth = 16, kHeight = 12;
  auto albedo = std::make_shared<engine::Texture2D>(kWidth, kHeight, body);
  // The name selects the material slot, so it comes from the model and not from the livery: all
  // Wap7 liveries carry the same texture name and differ only in their pixels.
  albedo->name = BodyTextureName(model);
  // Repaints rows 7 and 8 over the full width, 32 of the 192 pixels; the others keep the body
  // colour given to the constructor. Both bounds have to stay within kHeight if the size changes.
  for (int y = 7; y < 9; ++y)
    for (int x = 0; x < kWidth; ++x) albedo->SetPixel(x, y, stripe);
  auto set = std::make_shared<TrainTexture>();
  set->textures.push_back(std::move(albedo));
  return set;
}

// The packs are written into the bundle folder at start; the address is where one is fetched
// from when that write failed: the server's base pack of the same kind and format.
std::shared_ptr<const AssetBundleModel> BasePack(const std::string& bundleName, const char* serverPath,
                                                 kestovarstudio::GameStoreModel::StoreType kind) {
  auto pack = std::make_shared<AssetBundleModel>();
  pack->bundleName = bundleName;
  // Packs of one kind all get the same address, and only bundleName, the file name on disk, tells
  // them apart. The address is worked out now, so the server settings must be in place before the
  // catalogue is built.
  pack->bundleUrl = engine::ServerSettings::Current().Url(serverPath);
  pack->storeType = kind;
  return pack;
}

// An entry's id, price and built-in livery, which every built-in entry takes the same way.
template <class Entry, class Row>
std::shared_ptr<Entry> PricedEntry(const Row& row, int idBase, const std::string& model) {
  auto e = std::make_shared<Entry>();
  // The enum value makes the id, not the row's position, so rows can be moved freely. A value of 3
  // gives 1003 for a locomotive and 2003 for a coach. Renumbering the enum would shift the ids
  // that purchases are stored under, two rows with one name would unlock together, and locomotive
  // values must stay below 1000 to keep clear of the coach range.
  e->id = idBase + static_cast<int>(row.name);
  e->amount = row.price;
  // Derived from the price so the two cannot disagree: WAP_P7 at 0 is free, WAP7_500D at 1500 is
  // not.
  e->isFree = row.price == 0;
  e->localTexture = Livery(model, row.body, row.stripe);
  return e;
}

}  // namespace

// The suffix is half of the lookup key the vehicle templates use, so it can only change together
// with their slot names.
std::string BodyTextureName(const std::string& model) { return model + "_Body"; }

std::vector<LocomotiveUiModelPtr> BuiltInLocomotives() {
  std::vector<LocomotiveUiModelPtr> out;
  for (const auto& row : kLocoRows) {
    auto e = PricedEntry<LocomotiveUiModel>(row, kLocomotiveIdBase, ToString(row.type));
    e->locomotiveName = row.name;
    e->locomotiveType = row.type;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<CoachUiModelPtr> BuiltInCoaches() {
  std::vector<CoachUiModelPtr> out;
  for (const auto& row : kCoachRows) {
    auto e = PricedEntry<CoachUiModel>(row, kCoachIdBase, ToString(row.coach));
    e->coachName = row.name;
    e->coach = row.coach;
    e->eog = row.eog;
    // The closing vehicle and its texture set are separate fields; giving both the same type keeps
    // the paint on the model it was named for.
    e->eogTextureType = row.eog;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::shared_ptr<EogDBModel>> BuiltInEndOfTrainSets() {
  std::vector<std::shared_ptr<EogDBModel>> out;
  for (const auto& row : kEogRows) {
    auto e = std::make_shared<EogDBModel>();
    e->type = row.type;
    // Named by the end-of-train type in the same way as the coaches, so LHB_EOG yields
    // "LHB_EOG_Body".
    e->EogTexture = Livery(ToString(row.type), row.body, row.stripe);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::shared_ptr<LocomotiveBaseHorn>> BuiltInBaseHorns() {
  using kestovarstudio::GameStoreModel::StoreType;
  std::vector<std::shared_ptr<LocomotiveBaseHorn>> out;
  // Walks the values from 0 up to None, which relies on None standing last and the values having
  // no gaps. A class added before None is then picked up without a change here.
  for (int i = 0; i < static_cast<int>(LocomotiveType::None); ++i) {
    const auto type = static_cast<LocomotiveType>(i);
    auto name = game::driving::BaseHornBundleName(type);
    // A class without a built-in horn gets no entry, and BaseAudioDB then returns null for it.
    if (!name) continue;
    auto horn = std::make_shared<LocomotiveBaseHorn>();
    horn->locomotiveType = type;
    // Classes that share a horn each get their own entry with the same bundle name; the installer
    // writes that file once. Taking the name from BaseHornBundleName also makes the entry pass the
    // installer's comparison.
    horn->bundleModel = BasePack(*name, "/KVR/Store/Bundles/base-horn", StoreType::Horn);
    out.push_back(std::move(horn));
  }
  return out;
}

std::vector<std::shared_ptr<CoachBaseTrackSound>> BuiltInBaseTrackSounds() {
  using kestovarstudio::GameStoreModel::StoreType;
  std::vector<std::shared_ptr<CoachBaseTrackSound>> out;
  // Both ends are included, so LHB_SLP gets a pack too. There is no end marker as with the
  // locomotives: a coach type added after LHB_SLP stays without a track sound until this bound is
  // moved.
  for (int i = static_cast<int>(TC::CoachType::ICF); i <= static_cast<int>(TC::CoachType::LHB_SLP); ++i) {
    const auto type = static_cast<TC::CoachType>(i);
    auto name = game::driving::BaseTrackSoundBundleName(type);
    if (!name) continue;
    auto sound = std::make_shared<CoachBaseTrackSound>();
    sound->coachType = type;
    // The store type has to match the path, as it is what marks the pack as a track sound and not
    // a horn.
    sound->bundleModel = BasePack(*name, "/KVR/Store/Bundles/base-track-sound", StoreType::TrackSound);
    out.push_back(std::move(sound));
  }
  return out;
}

}  // namespace selection
