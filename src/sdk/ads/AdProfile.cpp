/*
 * Turns JSON text into an AdProfile and refuses the whole document at its first fault. A file's
 * bytes go to ParseAdProfile, where a Reader walks the document and throws a ProfileFault naming
 * the member; the parser turns that into an error text and an empty result. Settings are layered:
 * built-in values, then "defaults", then each entry of "units". The network receives a profile
 * only after all of it has been read.
 */
#include "sdk/ads/AdProfile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "sdk/ads/AdNetwork.h"

namespace adnetwork {

namespace {

using nlohmann::json;

// Carries the first fault out of the nested readers; every message names the source and member.
struct ProfileFault {
  std::string text;
};

// Holds nothing but the source name. Each reader takes the path of the value it checks, so a
// message can point at a nested member such as `defaults.adapters[0].name`.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // [[noreturn]] lets the readers go on after a failed check without a return; the throw ends the
  // whole parse.
  [[noreturn]] void Fail(const std::string& member, const std::string& what) const {
    throw ProfileFault{"Ad profile \"" + source_ + "\": member \"" + member + "\" " + what};
  }

  // Makes a misspelt member an error instead of a setting that is silently ignored. `obj` must
  // already be known to be an object, because key() throws on array elements.
  void OnlyKnown(const json& obj, const std::string& at, std::initializer_list<const char*> known) const {
    std::set<std::string> names(known.begin(), known.end());
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!names.count(it.key())) Fail(Join(at, it.key()), "is not a member of the profile format");
  }

  // An empty `at` is the top level: "" and "units" give "units", while "defaults" and "fill" give
  // "defaults.fill".
  static std::string Join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }

  const json& Object(const json& v, const std::string& member) const {
    if (!v.is_object()) Fail(member, "must be an object");
    return v;
  }
  bool Bool(const json& v, const std::string& member) const {
    if (!v.is_boolean()) Fail(member, "must be true or false");
    return v.get<bool>();
  }
  double Seconds(const json& v, const std::string& member) const {
    // The type test must come first, since get<double>() throws on a string and the message would
    // then lack the member's name.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      Fail(member, "must be a number of seconds, 0 or more");
    return v.get<double>();
  }
  double Number(const json& v, const std::string& member) const {
    if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(member, "must be a number");
    return v.get<double>();
  }
  std::int64_t Integer(const json& v, const std::string& member, std::int64_t min, std::int64_t max) const {
    bool ok = false;
    std::int64_t value = 0;
    // The library stores a non-negative whole number as unsigned, and is_number_integer() is true
    // for those as well, so this branch has to come first. Comparing as unsigned keeps a value
    // above the int64 range from wrapping to a negative one. Only `max` is tested here, so `min`
    // must be 0 or less, as it is in each call in this class.
    if (v.is_number_unsigned()) {
      ok = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
      value = ok ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : 0;
    } else if (v.is_number_integer()) {
      value = v.get<std::int64_t>();
      ok = value >= min && value <= max;
    } else if (v.is_number_float()) {
      // Accepts whole numbers written with a point or exponent: 2.5e3 gives 2500, while 2.5 is
      // refused. The largest int64 rounds up to 2^63 as a double, so the test against `max` alone
      // could let a value through that the cast cannot hold; the 9.2e18 limit prevents that.
      double d = v.get<double>();
      // 2^63 itself does not fit; anything a profile means is far below it.
      ok = std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(min) && d < 9.2e18 &&
           d <= static_cast<double>(max);
      value = ok ? static_cast<std::int64_t>(d) : 0;
    }
    if (!ok) Fail(member, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
  }
  std::string String(const json& v, const std::string& member) const {
    if (!v.is_string()) Fail(member, "must be a string");
    return v.get<std::string>();
  }

  // Only "code" is required. {"code": 3} gets the message "Error 3." and the domain kErrorDomain.
  AdError Error(const json& v, const std::string& at) const {
    Object(v, at);
    OnlyKnown(v, at, {"code", "message", "domain"});
    if (!v.contains("code")) Fail(Join(at, "code"), "is missing");
    AdError e;
    // The int32 limits guarantee that the narrowing cast loses nothing.
    e.code = static_cast<std::int32_t>(Integer(v["code"], Join(at, "code"), std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
    e.message = v.contains("message") ? String(v["message"], Join(at, "message")) : "Error " + std::to_string(e.code) + ".";
    e.domain = v.contains("domain") ? String(v["domain"], Join(at, "domain")) : std::string(kErrorDomain);
    return e;
  }

  // Builds a fresh list, so a list in the document replaces the inherited one whole; [] leaves no
  // adapters.
  std::vector<AdapterSetting> Adapters(const json& v, const std::string& at) const {
    if (!v.is_array()) Fail(at, "must be a list of adapters");
    std::vector<AdapterSetting> out;
    for (size_t i = 0; i < v.size(); ++i) {
      std::string here = at + "[" + std::to_string(i) + "]";
      const json& a = Object(v[i], here);
      OnlyKnown(a, here, {"name", "latencyMs", "error"});
      AdapterSetting s;
      if (!a.contains("name")) Fail(Join(here, "name"), "is missing");
      s.name = String(a["name"], Join(here, "name"));
      if (a.contains("latencyMs")) s.latencyMillis = Integer(a["latencyMs"], Join(here, "latencyMs"), 0, 3600000);
      // A null "error" counts as absent, leaving the adapter without one.
      if (a.contains("error") && !a["error"].is_null()) s.error = Error(a["error"], Join(here, "error"));
      out.push_back(std::move(s));
    }
    return out;
  }

  // Members present override `base`.
  UnitSettings Unit(const json& v, const std::string& at, UnitSettings u) const {
    // `u` is the caller's copy of the base settings, and only members present overwrite it. If the
    // base has a countdown of 5 seconds, {"fill": false} turns off filling and keeps the 5.
    Object(v, at);
    OnlyKnown(v, at,
              {"fill", "loadError", "emptyAnswer", "loadDelaySeconds", "adapters", "canShowAd", "showError",
               "countdownSeconds", "closeAfterSeconds", "reward", "rewardType", "rewardAmount", "pauseApp",
               "paidValueMicros", "currencyCode"});
    auto m = [&](const char* key) { return Join(at, key); };
    if (v.contains("fill")) u.fill = Bool(v["fill"], m("fill"));
    if (v.contains("loadError")) {
      // Absent and null differ: absent keeps the inherited error, null removes it. "showError" and
      // "closeAfterSeconds" work the same way.
      if (v["loadError"].is_null()) u.loadError.reset();
      else u.loadError = Error(v["loadError"], m("loadError"));
    }
    if (v.contains("emptyAnswer")) u.emptyAnswer = Bool(v["emptyAnswer"], m("emptyAnswer"));
    if (v.contains("loadDelaySeconds")) u.loadDelaySeconds = Seconds(v["loadDelaySeconds"], m("loadDelaySeconds"));
    if (v.contains("adapters")) u.adapters = Adapters(v["adapters"], m("adapters"));
    if (v.contains("canShowAd")) u.canShowAd = Bool(v["canShowAd"], m("canShowAd"));
    if (v.contains("showError")) {
      if (v["showError"].is_null()) u.showError.reset();
      else u.showError = Error(v["showError"], m("showError"));
    }
    if (v.contains("countdownSeconds")) u.countdownSeconds = Seconds(v["countdownSeconds"], m("countdownSeconds"));
    if (v.contains("closeAfterSeconds")) {
      // Null clears the optional, whereas 0 stores a time of zero seconds.
      if (v["closeAfterSeconds"].is_null()) u.closeAfterSeconds.reset();
      else u.closeAfterSeconds = Seconds(v["closeAfterSeconds"], m("closeAfterSeconds"));
    }
    if (v.contains("reward")) u.reward = Bool(v["reward"], m("reward"));
    if (v.contains("rewardType")) u.rewardType = String(v["rewardType"], m("rewardType"));
    // Number, unlike Seconds, also takes negative values; fractions pass too.
    if (v.contains("rewardAmount")) u.rewardAmount = Number(v["rewardAmount"], m("rewardAmount"));
    if (v.contains("pauseApp")) u.pauseApp = Bool(v["pauseApp"], m("pauseApp"));
    if (v.contains("paidValueMicros"))
      u.paidValueMicros = Integer(v["paidValueMicros"], m("paidValueMicros"), 0, std::numeric_limits<std::int64_t>::max());
    if (v.contains("currencyCode")) u.currencyCode = String(v["currencyCode"], m("currencyCode"));
    return u;
  }

  InitializationSettings Initialization(const json& v, InitializationSettings s) const {
    const std::string at = "initialization";
    Object(v, at);
    OnlyKnown(v, at, {"delaySeconds", "adapters"});
    if (v.contains("delaySeconds")) s.delaySeconds = Seconds(v["delaySeconds"], Join(at, "delaySeconds"));
    if (v.contains("adapters")) {
      const json& list = v["adapters"];
      if (!list.is_array()) Fail(Join(at, "adapters"), "must be a list of adapters");
      // A given list replaces the built-in adapter instead of adding to it.
      s.adapters.clear();
      for (size_t i = 0; i < list.size(); ++i) {
        std::string here = Join(at, "adapters") + "[" + std::to_string(i) + "]";
        const json& a = Object(list[i], here);
        OnlyKnown(a, here, {"name", "state", "description", "latencyMs"});
        if (!a.contains("name")) Fail(Join(here, "name"), "is missing");
        AdapterStatus st;
        // Stands when "state" is left out; a given state must match one of the two names exactly,
        // case included.
        st.state = AdapterState::Ready;
        if (a.contains("state")) {
          std::string state = String(a["state"], Join(here, "state"));
          if (state == "Ready") st.state = AdapterState::Ready;
          else if (state == "NotReady") st.state = AdapterState::NotReady;
          else Fail(Join(here, "state"), "must be \"Ready\" or \"NotReady\"");
        }
        // Read after the state because the default text depends on it: "NotReady" without a
        // description gives "Not ready.".
        st.description = a.contains("description") ? String(a["description"], Join(here, "description"))
                                                   : (st.state == AdapterState::Ready ? "Ready." : "Not ready.");
        if (a.contains("latencyMs"))
          st.latencyMillis = static_cast<int>(Integer(a["latencyMs"], Join(here, "latencyMs"), 0, 3600000));
        // Entries keep the order of the document, and a repeated name adds another entry.
        s.adapters.emplace_back(String(a["name"], Join(here, "name")), std::move(st));
      }
    }
    return s;
  }

  // "defaults" must be read before "units", because each unit starts as a copy of the finished
  // `p.defaults`. The order of the members in the document therefore makes no difference.
  AdProfile Profile(const json& doc) const {
    // Thrown directly, as there is no member to name at this level.
    if (!doc.is_object()) throw ProfileFault{"Ad profile \"" + source_ + "\": the document must be a JSON object"};
    OnlyKnown(doc, "", {"initialization", "defaults", "units"});
    AdProfile p = AdProfile::Default();
    if (doc.contains("initialization")) p.initialization = Initialization(doc["initialization"], p.initialization);
    if (doc.contains("defaults")) p.defaults = Unit(doc["defaults"], "defaults", p.defaults);
    if (doc.contains("units")) {
      const json& units = Object(doc["units"], "units");
      for (auto it = units.begin(); it != units.end(); ++it)
        p.units[it.key()] = Unit(it.value(), "units." + it.key(), p.defaults);
    }
    return p;
  }

 private:
  std::string source_;
};

}  // namespace

const UnitSettings& AdProfile::ForUnit(const std::string& adUnitId) const {
  // Needs an exact match of the id. Unit entries were merged with the defaults during parsing, so
  // nothing is combined here. The returned reference points into this profile and must not outlive
  // it.
  auto it = units.find(adUnitId);
  return it == units.end() ? defaults : it->second;
}

// The base on which each parsed document is laid, so the document {} yields exactly this profile.
AdProfile AdProfile::Default() {
  AdProfile p;
  p.initialization.adapters.push_back({"StandInAdapter", AdapterStatus{AdapterState::Ready, "Ready.", 0}});
  return p;
}

// `error` may be null and is written only on failure; on success its old content stays.
std::optional<AdProfile> ParseAdProfile(std::string_view jsonText, const std::string& sourceName, std::string* error) {
  json doc;
  // Syntax errors are caught apart from the checks below, so their message can say that the text
  // is no JSON at all.
  try {
    doc = json::parse(jsonText.begin(), jsonText.end());
  } catch (const std::exception& e) {
    if (error) *error = "Ad profile \"" + sourceName + "\": not a JSON document (" + e.what() + ")";
    return std::nullopt;
  }
  // ProfileFault does not derive from std::exception and needs its own handler; the second one
  // covers what the JSON or standard library throws.
  try {
    return Reader(sourceName).Profile(doc);
  } catch (const ProfileFault& f) {
    if (error) *error = f.text;
  } catch (const std::exception& e) {
    if (error) *error = "Ad profile \"" + sourceName + "\": " + e.what();
  }
  return std::nullopt;
}

std::optional<AdProfile> ReadAdProfileFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // On some systems a folder can be opened as a stream and fails only when read, so it is ruled
  // out first. With `ec` the test does not throw; if it fails, the open below decides.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "Ad profile \"" + path.string() + "\": cannot be read (it is a folder)";
    return std::nullopt;
  }
  // Binary mode passes the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "Ad profile \"" + path.string() + "\": cannot be read (no such file, or no permission)";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing, which sets the fail bit of `text`, not of `in`; the parser then
  // refuses the empty text.
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "Ad profile \"" + path.string() + "\": cannot be read";
    return std::nullopt;
  }
  return ParseAdProfile(text.str(), path.string(), error);
}

bool LoadAdProfileFile(const std::filesystem::path& path, std::string* error) {
  auto profile = ReadAdProfileFile(path, error);
  // Returning here leaves the profile in use untouched when the file is missing or faulty.
  if (!profile) return false;
  AdNetwork::SetProfile(std::move(*profile));
  return true;
}

}  // namespace adnetwork
