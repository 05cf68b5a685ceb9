// Who may include whom: each top folder of the tree includes only the folders below it. Where a
// lower folder needs an upper one, it owns a small interface that the upper one implements.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quadlo {
namespace {

namespace fs = std::filesystem;
using Folders = std::set<std::string>;

// The folders each code folder may include, itself among them; tests and benchmarks may include
// anything.
const std::map<std::string, Folders>& MayInclude()
{
    // Built on the first call and kept for good, so iterators and references into the table stay
    // valid for callers.
    static const std::map<std::string, Folders> table = [] {
        const Folders subsystems = {"backend", "match", "view", "tutorial", "ui"};
        const Folders below = {"engine", "core", "protocol", "rules", "platform"};
        // The lower folders have a row each, as they differ: core sees neither rules nor platform.
        // The server stands apart, since no row but its own names it.
        std::map<std::string, Folders> t = {
            {"engine", {"engine"}},
            {"protocol", {"protocol"}},
            {"rules", {"rules"}},
            {"core", {"core", "engine", "protocol"}},
            {"platform", {"platform", "engine", "core", "protocol", "rules"}},
            {"server", {"server", "protocol", "rules"}},
        };
        // The subsystems share one set: all that lies below, and each other. None of them may
        // include app.
        Folders subsystem = below;
        subsystem.insert(subsystems.begin(), subsystems.end());
        for (const auto& name : subsystems)
            t[name] = subsystem;
        // The row is a copy, so adding app to it leaves the subsystems' rows as they are.
        t["app"] = subsystem;
        t["app"].insert("app");
        return t;
    }();
    return table;
}

const Folders Free = {"tests", "bench"};

bool IsCode(const fs::path& path)
{
    const auto ext = path.extension();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c";
}

// The top folder of a file below `root`, or "" for a file outside it.
std::string TopFolder(const fs::path& root, const fs::path& file)
{
    // Links and ".." are resolved first, so engine/../core/Bus.h counts as core. The comparison
    // itself is purely textual, which is why `root` must already be canonical.
    const auto relative = fs::weakly_canonical(file).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return "";
    auto first = relative.begin();
    // A file lying directly in the root has no folder and yields "" too; its includes are not
    // checked, and including it is allowed.
    return std::next(first) == relative.end() ? "" : first->string();
}

// Each quoted include that names a file of this tree in a folder its includer may not use, as
// "file:line: includes "target" (folder may include only ...)"; and each code folder the table
// does not know.
std::vector<std::string> WrongIncludes(const fs::path& tree)
{
    const fs::path root = fs::weakly_canonical(tree);
    // Spaces around the # are accepted, angle brackets are not. Lines are read without
    // preprocessing, so an include in an inactive #if branch counts as well.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> wrong;
    // A set, so that a folder with many files is reported once.
    std::set<std::string> unknown;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto& path = it->path();
        // Skipped at any depth, without descending. The root itself is not among the entries, so a
        // tree that lies in a folder named build is still searched.
        if (it->is_directory() && (path.filename() == "build" || path.filename().string().front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsCode(path))
            continue;
        const std::string folder = TopFolder(root, path);
        if (folder.empty() || Free.count(folder))
            continue;
        const auto allowed = MayInclude().find(folder);
        if (allowed == MayInclude().end()) {
            unknown.insert(folder);
            continue;
        }
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch found;
            if (!std::regex_search(line, found, include))
                continue;
            const fs::path target = found[1].str();
            // As the compiler looks: beside the includer first, then from the tree's root.
            fs::path resolved;
            if (fs::exists(path.parent_path() / target))
                resolved = path.parent_path() / target;
            else if (fs::exists(root / target))
                resolved = root / target;
            else
                continue; // a library's header
            // Folders are compared after resolving, so the spelling of an include does not matter.
            // No row names tests or bench, so code of a listed folder that includes them is
            // reported.
            const std::string to = TopFolder(root, resolved);
            if (to.empty() || allowed->second.count(to))
                continue;
            std::string may;
            for (const auto& name : allowed->second)
                may += (may.empty() ? "" : ", ") + name;
            wrong.push_back(path.lexically_relative(root).string() + ":" + std::to_string(number) + ": includes \"" +
                            target.string() + "\" (" + folder + " may include only " + may + ")");
        }
    }
    // These come last and sorted by name; the lines before them follow the directory walk, whose
    // order is not specified.
    for (const auto& folder : unknown)
        wrong.push_back(folder + "/: a code folder the include table does not know");
    return wrong;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

TEST(IncludeDirection, EveryFolderIncludesOnlyTheFoldersBelowIt)
{
    // The whole list is printed on failure, so one run shows every include to be changed.
    const auto wrong = WrongIncludes(QUADLO_SOURCE_DIR);
    EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

// A tree of a few files, written where the test says.
class Tree {
public:
    // The process id keeps test runs at the same time apart; the removal clears what an earlier
    // process with the same id may have left.
    Tree() : _root(fs::temp_directory_path() / ("quadlo-layout-" + std::to_string(::getpid())))
    {
        fs::remove_all(_root);
    }
    ~Tree() { fs::remove_all(_root); }

    void Write(const std::string& file, const std::string& text)
    {
        fs::create_directories((_root / file).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the tree is searched.
        std::ofstream(_root / file) << text;
    }
    const fs::path& Root() const { return _root; }

private:
    fs::path _root;
};

TEST(IncludeDirection, NamesTheFileTheLineAndTheIncludeOfEachWrongOne)
{
    Tree tree;
    // The targets must exist: an include that resolves to no file passes as a library's header, as
    // "imgui.h" does below.
    tree.Write("engine/Node.h", "#pragma once\n");
    tree.Write("core/Bus.h", "#pragma once\n");
    tree.Write("backend/Push.h", "#pragma once\n");
    tree.Write("app/states/StateMenu.h", "#pragma once\n");
    tree.Write("server/Hub.h", "#pragma once\n");
    tree.Write("protocol/Records.h", "#pragma once\n");
    const struct {
        std::string file;
        std::string text;
        std::string wrong; // "" when the includes are allowed
    } cases[] = {
        {"platform/Bridge.cpp", "#include \"engine/Node.h\"\n#include \"backend/Push.h\"\n",
         "platform/Bridge.cpp:2: includes \"backend/Push.h\""},
        {"tutorial/First.cpp", "// first\n  #  include \"app/states/StateMenu.h\"\n",
         "tutorial/First.cpp:2: includes \"app/states/StateMenu.h\""},
        {"engine/Scene.cpp", "#include \"../core/Bus.h\"\n", "engine/Scene.cpp:1: includes \"../core/Bus.h\""},
        {"server/Api.cpp", "#include \"protocol/Records.h\"\n#include \"core/Bus.h\"\n",
         "server/Api.cpp:2: includes \"core/Bus.h\""},
        {"app/Main.cpp", "#include \"server/Hub.h\"\n", "app/Main.cpp:1: includes \"server/Hub.h\""},
        {"backend/Login.cpp", "#include \"Push.h\"\n#include \"core/Bus.h\"\n#include <engine/Node.h>\n", ""},
        {"view/Hud.cpp", "#include \"imgui.h\"\n#include \"app/states/StateMenu.h\"\n",
         "view/Hud.cpp:2: includes \"app/states/StateMenu.h\""},
        {"tests/engine/Node_test.cpp", "#include \"server/Hub.h\"\n", ""},
    };
    for (const auto& c : cases)
        tree.Write(c.file, c.text);

    const auto wrong = WrongIncludes(tree.Root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> found;
        for (const auto& line : wrong)
            if (line.rfind(c.file + ":", 0) == 0)
                found.push_back(line.substr(0, line.find(" (")));
        // Each line was cut before " (", so the expectations do not depend on the list of allowed
        // folders. Comparing whole lists also catches a second report for the same file.
        EXPECT_EQ(found, c.wrong.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.wrong})
            << Lines(wrong);
    }
}

TEST(IncludeDirection, ReportsACodeFolderTheTableDoesNotKnow)
{
    Tree tree;
    tree.Write("tools/Convert.cpp", "int main() {}\n");
    // A folder without code files needs no row in the table, so assets must not be reported.
    tree.Write("assets/readme.txt", "not code\n");
    EXPECT_EQ(WrongIncludes(tree.Root()),
              (std::vector<std::string>{"tools/: a code folder the include table does not know"}));
}

} // namespace
} // namespace quadlo
