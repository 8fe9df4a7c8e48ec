// The host command line: every option, where the options end, and every kind of bad option.
#include "frontend/Options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace z7x {
namespace {

using Args = std::vector<std::string>;

HostOptions parse_ok(const Args& args) {
    auto r = parse_options(args);
    if (auto* e = std::get_if<OptionError>(&r)) {
        ADD_FAILURE() << "unexpected error: " << e->message;
        return {};
    }
    return std::get<HostOptions>(r);
}

TEST(Options, Defaults) {
    const HostOptions o = parse_ok({});
    EXPECT_EQ(o.machine.board.chip, ChipModel::Z7730);
    EXPECT_EQ(o.machine.board.vram_bytes, 2u << 20);
    EXPECT_FALSE(o.machine.board.no_rom);
    EXPECT_EQ(o.machine.codepage, 437);
    EXPECT_FALSE(o.machine.vbios_5001_bx);
    EXPECT_FALSE(o.machine.vbios_4b80_al);
    EXPECT_EQ(o.exe_path, "C:\\Z7X.EXE");
    EXPECT_FALSE(o.machine.virtual_clock) << "real time without a key script";
    EXPECT_EQ(o.machine.heap_fail_from, 0);
    EXPECT_TRUE(o.dos_args.empty());
}

struct GoodCase {
    Args args;
    std::function<bool(const HostOptions&)> check;
    const char* what;
};

TEST(Options, EveryOptionSetsItsField) {
    const GoodCase cases[] = {
        {{"--chip=z7710"},
         [](auto& o) { return o.machine.board.chip == ChipModel::Z7710; },
         "chip"},
        {{"--chip=Z7730"},
         [](auto& o) { return o.machine.board.chip == ChipModel::Z7730; },
         "chip"},
        {{"--vram=512k"}, [](auto& o) { return o.machine.board.vram_bytes == 512u << 10; }, "vram"},
        {{"--vram=1m"}, [](auto& o) { return o.machine.board.vram_bytes == 1u << 20; }, "vram"},
        {{"--vram=4m"}, [](auto& o) { return o.machine.board.vram_bytes == 4u << 20; }, "vram"},
        {{"--rom=dump.bin"}, [](auto& o) { return o.rom_file == "dump.bin"; }, "rom"},
        {{"--no-rom"}, [](auto& o) { return o.machine.board.no_rom; }, "no-rom"},
        {{"--codepage=932"}, [](auto& o) { return o.machine.codepage == 932; }, "codepage"},
        {{"--codepage=none"}, [](auto& o) { return !o.machine.codepage; }, "codepage none"},
        {{"--vbios-5001=0x1234"},
         [](auto& o) { return o.machine.vbios_5001_bx == 0x1234; },
         "5001 hex"},
        {{"--vbios-5001=17"}, [](auto& o) { return o.machine.vbios_5001_bx == 17; }, "5001 dec"},
        {{"--vbios-4b80=0xff"}, [](auto& o) { return o.machine.vbios_4b80_al == 0xFF; }, "4b80"},
        {{"--drive-c=/tmp/c"}, [](auto& o) { return o.drive_c == "/tmp/c"; }, "drive-c"},
        {{"--exe-path=D:\\TOOLS\\Z.EXE"},
         [](auto& o) { return o.exe_path == "D:\\TOOLS\\Z.EXE"; },
         "exe-path"},
        {{"--state=s.json"}, [](auto& o) { return o.state_file == "s.json"; }, "state"},
        {{"--keys=Esc"},
         [](auto& o) { return o.keys == "Esc" && o.machine.virtual_clock; },
         "keys: virtual clock"},
        {{"--keys="}, [](auto& o) { return o.keys == ""; }, "empty key script"},
        {{"--keys-file=k.txt"},
         [](auto& o) { return o.keys_file == "k.txt" && o.machine.virtual_clock; },
         "keys-file"},
        {{"--keys=Esc", "--clock=real"},
         [](auto& o) { return !o.machine.virtual_clock; },
         "clock real with keys"},
        {{"--clock=virtual"}, [](auto& o) { return o.machine.virtual_clock; }, "clock virtual"},
        {{"--screens=s.txt"}, [](auto& o) { return o.screens == "s.txt"; }, "screens"},
        {{"--png=p"}, [](auto& o) { return o.png_dir == "p"; }, "png"},
        {{"--monitor-png=m"}, [](auto& o) { return o.monitor_png_dir == "m"; }, "monitor-png"},
        {{"--trace=t.txt"}, [](auto& o) { return o.trace == "t.txt"; }, "trace"},
        {{"--help"}, [](auto& o) { return o.help; }, "help"},
        // The limit: given, or the default for keys from a script or standard input, or none
        // for a person at the terminal; 0 is no limit.
        {{"--limit=30"},
         [](auto& o) { return o.limit(false) == 30 && o.limit(true) == 30; },
         "limit"},
        {{"--limit=0"}, [](auto& o) { return o.limit(false) == 0; }, "limit none"},
        {{"--limit=4294967295"},
         [](auto& o) { return o.limit(false) == 4294967295u; },
         "limit largest"},
        {{"--keys=Esc"},
         [](auto& o) { return o.limit(false) == 600 && o.limit(true) == 600; },
         "limit default with a key script"},
        {{}, [](auto& o) { return o.limit(false) == 600 && o.limit(true) == 0; }, "limit default"},
        {{"--vram=1m", "--vram=4m"},
         [](auto& o) { return o.machine.board.vram_bytes == 4u << 20; },
         "the last one counts"},
    };
    for (const GoodCase& c : cases) {
        auto r = parse_options(c.args);
        ASSERT_TRUE(std::holds_alternative<HostOptions>(r))
            << c.what << ": " << std::get<OptionError>(r).message;
        EXPECT_TRUE(c.check(std::get<HostOptions>(r))) << c.what << ": " << c.args[0];
    }
}

TEST(Options, WhereTheHostOptionsEnd) {
    struct Case {
        Args args;
        Args dos;
    };
    const Case cases[] = {
        {{"--vram=1m", "MORE"}, {"MORE"}},
        {{"--vram=1m", "--", "--vram=4m", "x"}, {"--vram=4m", "x"}},
        {{"--", "--"}, {"--"}},
        {{"/?"}, {"/?"}},
        {{"MODE", "--keys=Esc", "101"}, {"MODE", "--keys=Esc", "101"}},
        {{"12310", "  spaced  ", ""}, {"12310", "  spaced  ", ""}},
        {{"-x"}, {"-x"}},
    };
    for (const Case& c : cases) {
        const HostOptions o = parse_ok(c.args);
        EXPECT_EQ(o.dos_args, c.dos) << c.args[0];
    }
    EXPECT_EQ(parse_ok({"MODE", "--keys=Esc"}).keys, std::nullopt)
        << "a host option after the first program word is the program's";
}

TEST(Options, FaultsGoIntoTheConfiguration) {
    const HostOptions o =
        parse_ok({"--fault=vram:0", "--fault=vram:0x3f", "--fault=dac:255", "--fault=dac:0x10",
                  "--fault=dac:3:B:0x30", "--fault=dac:4:r:1", "--fault=reg:gc:0x13:0x0c",
                  "--fault=reg:misc:0:1", "--fault=reg:crtc:0x81:2", "--fault=reg:ge-c4:14:0x8000",
                  "--fault=reg:GE-CC:0xb:0xffff", "--fault=reg:ge-c6:0:1", "--fault=heap:3",
                  "--fault=dos:0x11", "--power-off=40"});
    EXPECT_EQ(o.machine.board.vram_fault_segments, (std::vector<int>{0, 63}));
    EXPECT_EQ(o.machine.board.dac_faults,
              (std::vector<DacFault>{{255, 1, 0x01}, {16, 1, 0x01}, {3, 2, 0x30}, {4, 0, 0x01}}));
    ASSERT_EQ(o.machine.board.reg_faults.size(), 6u);
    const RegFault& gc = o.machine.board.reg_faults[0];
    EXPECT_EQ(gc.block, RegBlock::Gc);
    EXPECT_EQ(gc.index, 0x13u);
    EXPECT_EQ(gc.bits, 0x0C);
    EXPECT_EQ(o.machine.board.reg_faults[1].block, RegBlock::Misc);
    EXPECT_EQ(o.machine.board.reg_faults[2].index, 0x81u);
    const RegFault& ge = o.machine.board.reg_faults[3];
    EXPECT_EQ(ge.block, RegBlock::GeC4);
    EXPECT_EQ(ge.index, 14u);
    EXPECT_EQ(ge.bits16, 0x8000);
    EXPECT_EQ(o.machine.board.reg_faults[4].block, RegBlock::GeCC);
    EXPECT_EQ(o.machine.board.reg_faults[4].bits16, 0xFFFF);
    EXPECT_EQ(o.machine.board.reg_faults[5].block, RegBlock::GeC6);
    EXPECT_EQ(o.machine.heap_fail_from, 3);
    EXPECT_EQ(o.machine.dos_fault_at, 17);
    EXPECT_EQ(o.machine.power_off_at, 40);
}

TEST(Options, BadOptionsNameThemselves) {
    struct Case {
        Args args;
        const char* named;  // the message must contain this
    };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--chip"}, "--chip"},
        {{"--chip="}, "--chip="},
        {{"--chip=z7720"}, "--chip=z7720"},
        {{"--vram=3m"}, "--vram=3m"},
        {{"--vram=2"}, "--vram=2"},
        {{"--codepage=abc"}, "--codepage=abc"},
        {{"--codepage=-1"}, "--codepage=-1"},
        {{"--codepage=70000"}, "--codepage=70000"},
        {{"--vbios-5001=0x10000"}, "--vbios-5001=0x10000"},
        {{"--vbios-5001=12z"}, "--vbios-5001=12z"},
        {{"--vbios-4b80=256"}, "--vbios-4b80=256"},
        {{"--vbios-4b80=0x"}, "--vbios-4b80=0x"},
        {{"--clock=fast"}, "--clock=fast"},
        {{"--limit=ten"}, "--limit=ten"},
        {{"--limit=-1"}, "--limit=-1"},
        {{"--limit=1.5"}, "--limit=1.5"},
        {{"--limit=4294967296"}, "--limit=4294967296"},
        {{"--limit="}, "--limit="},
        {{"--limit"}, "--limit"},
        {{"--help=yes"}, "--help=yes"},
        {{"--no-rom=1"}, "--no-rom=1"},
        {{"--screens="}, "--screens="},
        {{"--rom=a", "--no-rom"}, "--no-rom"},
        {{"--keys=a", "--keys-file=b"}, "--keys-file"},
        {{"--fault=vram:64"}, "--fault=vram:64"},
        {{"--fault=vram:-1"}, "--fault=vram:-1"},
        {{"--fault=vram"}, "--fault=vram"},
        {{"--fault=vram:1:2"}, "--fault=vram:1:2"},
        {{"--fault=dac:256"}, "--fault=dac:256"},
        {{"--fault=dac:0x100"}, "--fault=dac:0x100"},
        {{"--fault=heap:0"}, "--fault=heap:0"},
        {{"--fault=heap:x"}, "--fault=heap:x"},
        {{"--fault=disk:1"}, "--fault=disk:1"},
        {{"--fault=dos:0"}, "--fault=dos:0"},
        {{"--fault=dos:1:2"}, "--fault=dos:1:2"},
        {{"--power-off=0"}, "--power-off=0"},
        {{"--power-off=-3"}, "--power-off=-3"},
        {{"--power-off"}, "--power-off"},
        {{"--fault=reg:gc:0x13"}, "--fault=reg:gc:0x13"},
        {{"--fault=reg:vga:0:1"}, "--fault=reg:vga:0:1"},
        {{"--fault=reg:misc:1:1"}, "--fault=reg:misc:1:1"},
        {{"--fault=reg:gc:0x100:1"}, "--fault=reg:gc:0x100:1"},
        {{"--fault=reg:gc:0x13:0x100"}, "--fault=reg:gc:0x13:0x100"},
        {{"--fault=reg:gc:0x13:0"}, "--fault=reg:gc:0x13:0"},
        {{"--fault=reg:gc:0x40:1"}, "--fault=reg:gc:0x40:1: the board has no gc register 0x40"},
        {{"--fault=reg:ge-c4:15:1"}, "--fault=reg:ge-c4:15:1"},
        {{"--fault=reg:ge-cc:12:1"}, "--fault=reg:ge-cc:12:1"},
        {{"--fault=reg:ge-c6:1:1"}, "--fault=reg:ge-c6:1:1"},
        {{"--fault=reg:ge-c4:0:0x10000"}, "--fault=reg:ge-c4:0:0x10000"},
        {{"--fault="}, "--fault="},
        {{"--fault=dac:1:r"}, "--fault=dac:1:r"},
        {{"--fault=dac:1:x:1"}, "the component is r, g or b"},
        {{"--fault=dac:1:rg:1"}, "the component is r, g or b"},
        {{"--fault=dac:1:r:0"}, "--fault=dac:1:r:0"},
        {{"--fault=dac:1:r:0x40"}, "1 to 0x3f"},
        {{"--fault=dac:256:r:1"}, "--fault=dac:256:r:1"},
        {{"--fault=dac:1:r:1:1"}, "--fault=dac:1:r:1:1"},
    };
    for (const Case& c : cases) {
        auto r = parse_options(c.args);
        ASSERT_TRUE(std::holds_alternative<OptionError>(r)) << c.args.back() << " was accepted";
        const std::string& m = std::get<OptionError>(r).message;
        EXPECT_NE(m.find(c.named), std::string::npos) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << "one line: " << m;
    }
}

// The help is made from the table of options, and the documents name every option of it: the
// contract (docs/host-interface.md) or the page of what the host build adds (host-details.md),
// and the manual page z7x(1).
TEST(Options, HelpTableAndDocumentsAgree) {
    const std::string usage = host_usage();
    const std::vector<OptionHelp> table = option_table();
    auto slurp = [](const std::string& path) {
        std::ifstream in(std::string(Z7X_SOURCE_DIR) + "/" + path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string contract = slurp("docs/host-interface.md");
    const std::string details = slurp("docs/host-details.md");
    const std::string manual = slurp("docs/z7x.1");
    ASSERT_FALSE(contract.empty());
    ASSERT_FALSE(manual.empty());
    std::set<std::string> names;
    for (const OptionHelp& row : table) {
        names.insert(row.name);
        const std::string shown = "  " + row.name + (row.value.empty() ? "" : "=" + row.value);
        EXPECT_NE(usage.find(shown + " "), std::string::npos) << shown;
        const size_t first_line = row.help.find('\n');
        EXPECT_NE(usage.find(row.help.substr(0, first_line)), std::string::npos) << row.name;
        EXPECT_TRUE(contract.find("`" + row.name) != std::string::npos ||
                    details.find("`" + row.name) != std::string::npos)
            << row.name << " is in no document";
        std::string roff;  // the name as the manual page spells it: every hyphen escaped
        for (char ch : row.name) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
        EXPECT_NE(manual.find(roff), std::string::npos) << row.name << " is not in z7x(1)";
        // The parser takes what the help shows.
        const std::string word = row.name + (row.value.empty() ? "" : "=x");
        auto parsed = parse_options({word});
        if (auto* e = std::get_if<OptionError>(&parsed)) {
            EXPECT_EQ(e->message.find("unknown host option"), std::string::npos) << e->message;
        }
    }
    // Every option line of the help is a row of the table.
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        const std::string name = line.substr(2, line.find_first_of("= ", 2) - 2);
        EXPECT_TRUE(names.count(name)) << line;
    }
    // Every option of the contract's tables is in the table.
    std::istringstream doc(contract);
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("| `--", 0) != 0) continue;
        for (size_t at = line.find("`--"); at != std::string::npos && at < line.find(" |", 2);
             at = line.find("`--", at + 1)) {
            const std::string name = line.substr(at + 1, line.find_first_of("=`", at + 1) - at - 1);
            EXPECT_TRUE(names.count(name)) << name << " of the contract is not a host option";
        }
    }
}

}  // namespace
}  // namespace z7x
