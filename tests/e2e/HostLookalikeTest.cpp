// A program word that looks like a mistyped host option: the program gets it, and the run ends
// with a line that names --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunZ7x.h"

using namespace z7x::test;

namespace {

// A word with one dash that names a host option, or -h, is most likely a mistyped host option:
// the program still gets it, and the run ends with a hint naming --help.
TEST(HostCli, AWordThatLooksLikeAHostOptionEndsWithAHint) {
    struct Case {
        std::vector<std::string> words;
        bool hint;
    };
    const Case cases[] = {
        {{"-h"}, true},        {{"-chip=z7710"}, true},
        {{"-help"}, true},     {{"MORE", "-vram=1m"}, true},
        {{"--", "-h"}, false},  // given to the program on purpose
        {{"/?"}, false},       {{"/NA"}, false},
        {{"-x"}, false},       {{"-"}, false},
        {{"-chipz"}, false},
    };
    const std::string hint = "host options begin with -- (z7x --help lists them)";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--keys=Esc,N"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        RunResult r = RunZ7x(args);
        EXPECT_EQ(r.err.find(hint) != std::string::npos, c.hint) << c.words.back() << ": " << r.err;
        if (!c.hint) continue;
        EXPECT_EQ(
            r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
            "z7x: " + c.words.back() + " went to the program as its own word; " + hint + "\n");
        // The program saw the word as it sees it after a lone --.
        args.insert(args.begin() + 1, "--");
        RunResult given = RunZ7x(args);
        EXPECT_EQ(r.status, given.status) << c.words.back();
        ASSERT_EQ(r.screens.size(), given.screens.size()) << c.words.back();
        for (size_t i = 0; i < r.screens.size(); ++i)
            EXPECT_TRUE(r.screens[i].same_picture(given.screens[i])) << c.words.back();
    }
}

}  // namespace
