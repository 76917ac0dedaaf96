// GCC 12 destroys a by-value-capturing lambda temporary twice when it appears inside a co_await
// expression (the temporary lives across the suspension). Under the sanitizers that shows up
// only when the path runs, so the source tree is checked as a whole here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "TestEngine.h"

namespace {
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes the text between the brackets and accepts an empty list, "this", a lone "&" and plain
// "&name" entries. Anything else fails the whole list, including "=" and an init-capture such as
// "&r = x": for "&a, n" the first item passes and "n" returns false.
bool SafeCapture(std::string cap) {
  cap.erase(std::remove_if(cap.begin(), cap.end(), [](unsigned char c) { return std::isspace(c); }), cap.end());
  if (cap.empty()) return true;
  std::stringstream ss(cap);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (item == "this" || item == "&") continue;
    if (!item.empty() && item[0] == '&' && item.find('=') == std::string::npos) continue;
    return false;
  }
  return true;
}

// Returns "file:line" for every co_await statement holding a lambda that captures by value.
std::vector<std::string> Offenders(const std::filesystem::path& root) {
  std::vector<std::string> out;
  // Group 1 is the capture text. What has to follow the closing bracket keeps a plain subscript
  // such as "a[i] + 1" from matching.
  static const std::regex lambdaIntro(R"(\[([^\[\]]*)\]\s*(\(|\{|mutable|->))");
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    auto ext = it->path().extension();
    if (ext != ".cpp" && ext != ".h" && ext != ".inl") continue;
    if (it->path().filename() == "CoAwaitTemporariesTest.cpp") continue;
    std::string s = Slurp(it->path());
    // The search resumes right after the 8-character keyword and not after the statement, so a
    // co_await nested in a lambda body gets its own check.
    for (size_t pos = s.find("co_await"); pos != std::string::npos; pos = s.find("co_await", pos + 8)) {
      size_t lineStart = s.rfind('\n', pos);
      std::string linePrefix = s.substr(lineStart == std::string::npos ? 0 : lineStart + 1, pos - lineStart);
      if (linePrefix.find("//") != std::string::npos) continue;
      // Finds where the awaited expression ends. A ';' inside a lambda body is passed over because
      // depth is above 0, and a bracket opened before the co_await ends the walk by taking depth
      // to -1. In "f(co_await g([n] { a(); }));" the statement kept is "co_await g([n] { a(); })".
      int depth = 0;
      size_t j = pos + 8;
      for (; j < s.size(); ++j) {
        char c = s[j];
        if (c == '(' || c == '[' || c == '{') ++depth;
        else if (c == ')' || c == ']' || c == '}') --depth;
        else if (c == ';' && depth <= 0) break;
        if (depth < 0) break;
      }
      std::string stmt = s.substr(pos, j - pos);
      for (std::sregex_iterator m(stmt.begin(), stmt.end(), lambdaIntro), end; m != end; ++m) {
        if (!SafeCapture((*m)[1].str())) {
          long line = std::count(s.begin(), s.begin() + static_cast<long>(pos), '\n') + 1;
          out.push_back(it->path().string() + ":" + std::to_string(line));
          break;
        }
      }
    }
  }
  return out;
}
}  // namespace

TEST(CoAwaitTemporaries, NoLambdaCapturingByValueInsideACoAwaitExpression) {
  auto root = testing_support::SourceAssetsDir().parent_path();
  // Only src is required, so a wrong root fails here instead of passing with nothing scanned.
  ASSERT_TRUE(std::filesystem::exists(root / "src")) << root;
  std::vector<std::string> found;
  for (const char* dir : {"src", "tests", "bench"})
    if (std::filesystem::exists(root / dir))
      for (auto& o : Offenders(root / dir)) found.push_back(o);
  std::string list;
  for (auto& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "name these lambdas before the co_await (see engine/core/Routine.h):" << list;
}
