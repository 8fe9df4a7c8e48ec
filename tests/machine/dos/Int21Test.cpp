// The INT 21h service: handles, file I/O, errors, console, memory blocks, time and exit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "machine/bios/TickCount.h"
#include "machine/dos/Dos.h"
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "tests/support/DosCalls.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using namespace z7x::test;

TEST(Int21Files, CreateWriteSeekReadAndTruncate) {
    SimPc pc;
    DosResult h = dos_create("c:\\new.dat");
    ASSERT_TRUE(h.ok());
    EXPECT_GE(h.ax, 5);  // 0-4 are the standard devices
    // The length has to be given: the text holds a zero byte, where a string built from the bare
    // literal would end after 8 of its 11 bytes.
    std::string bytes("one\r\ntwo\0\x1A\xFF", 11);
    EXPECT_EQ(dos_write(h.ax, bytes).ax, bytes.size());
    // "one\r\n" is 5 bytes, so the position is now on the "t". Reading 3 bytes moves it to 8, and
    // the empty write cuts the file there, dropping the last three bytes.
    EXPECT_TRUE(dos_call(0x4200, h.ax, 0, 5).ok());  // back to offset 5
    EXPECT_EQ(dos_read(h.ax, 3), "two");
    EXPECT_EQ(dos_write(h.ax, "").ax, 0);  // CX = 0 ends the file here
    EXPECT_TRUE(dos_close(h.ax).ok());
    EXPECT_EQ(pc.read_file("NEW.DAT"), "one\r\ntwo");  // created under its DOS name

    h = dos_open("NEW.DAT", 0);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(dos_read(h.ax, 100), "one\r\ntwo");  // binary: nothing translated
    EXPECT_EQ(dos_read(h.ax, 100), "");            // at the end: AX = 0, no error
    // Seeking 0 bytes from the end returns the new position, which is the file's size: the 8 bytes
    // left by the cut.
    DosResult end = dos_call(0x4202, h.ax, 0, 0);
    EXPECT_EQ(end.ax, 8);
    dos_close(h.ax);
}

TEST(Int21Files, ReadsAreTakenFromTheFileAsTheyAreMade) {
    SimPc pc;
    pc.write_file("A.TXT", "abc");
    DosResult h = dos_open("a.txt", 0);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(dos_read(h.ax, 1), "a");
    // The new content has the same length and the handle stays at offset 1, so "yz" can only come
    // from a fresh read of the host file; bytes kept from the open or the first read would give
    // "bc".
    pc.write_file("A.TXT", "xyz");  // the host file changes under the open handle
    EXPECT_EQ(dos_read(h.ax, 2), "yz");
    dos_close(h.ax);
}

TEST(Int21Files, ErrorsAreDosErrorCodesWithCarry) {
    SimPc pc;
    pc.write_file("A.TXT", "a");
    std::filesystem::create_directory(pc.drive_c() / "SUB");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The calls run in
        // the loop below, not while the table is built.
        DosResult (*call)();
        uint16_t error;
    };
    // Handle 19 is within the table of twenty but not open, and 200 lies beyond it; both give
    // error 6. Renaming a.txt to A.TXT fails because DOS sees one name in the two spellings, so
    // the target already exists.
    const Case cases[] = {
        {"open missing", [] { return dos_open("nothere.txt", 0); }, 0x02},
        {"open in missing folder", [] { return dos_open("nodir\\a.txt", 0); }, 0x03},
        {"open other drive", [] { return dos_open("d:\\a.txt", 0); }, 0x02},
        {"open bad access", [] { return dos_open("a.txt", 3); }, 0x0C},
        {"open folder", [] { return dos_open("sub", 0); }, 0x05},
        {"create folder name", [] { return dos_create("sub"); }, 0x05},
        {"create in missing folder", [] { return dos_create("nodir\\x.txt"); }, 0x03},
        {"create device", [] { return dos_create("nul"); }, 0x02},
        {"close bad handle", [] { return dos_close(19); }, 0x06},
        {"close out of range", [] { return dos_close(200); }, 0x06},
        {"write bad handle", [] { return dos_write(12, "x"); }, 0x06},
        {"delete missing", [] { return dos_delete("nothere.txt"); }, 0x02},
        {"delete folder", [] { return dos_delete("sub"); }, 0x05},
        {"rename missing", [] { return dos_rename("nothere.txt", "b.txt"); }, 0x02},
        {"rename onto a file", [] { return dos_rename("a.txt", "A.TXT"); }, 0x05},
        {"rename into missing folder", [] { return dos_rename("a.txt", "x\\b.txt"); }, 0x03},
        {"attributes missing", [] { return dos_get_attributes("nothere.txt"); }, 0x02},
        {"attributes bad subfunction", [] { return dos_call(0x4302); }, 0x01},
        {"free a non-block", [] { return dos_call(0x4900); }, 0x09},
    };
    for (const Case& c : cases) {
        DosResult r = c.call();
        EXPECT_TRUE(r.carry) << c.what;
        EXPECT_EQ(r.ax, c.error) << c.what;
    }
    // None of the failed calls, the rename onto its own name included, may have touched the file.
    EXPECT_EQ(pc.read_file("A.TXT"), "a");
}

TEST(Int21Files, AccessModesAreKept) {
    SimPc pc;
    pc.write_file("A.TXT", "abc");
    DosResult r = dos_open("a.txt", 0);
    EXPECT_EQ(dos_write(r.ax, "x").error(), 0x05);  // opened for reading
    dos_close(r.ax);
    DosResult w = dos_open("a.txt", 1);
    // dos_read returns the bytes, so the carry flag and error code have to come back through its
    // third argument.
    DosResult result;
    dos_read(w.ax, 1, &result);
    EXPECT_EQ(result.error(), 0x05);  // opened for writing
    // The refused read did not move the position, so the X lands on offset 0. Opening for writing
    // does not cut the file either, which is why "Xbc" is read back below.
    EXPECT_EQ(dos_write(w.ax, "X").ax, 1);
    dos_close(w.ax);
    DosResult rw = dos_open("a.txt", 2);
    EXPECT_EQ(dos_read(rw.ax, 3), "Xbc");
    dos_close(rw.ax);
}

TEST(Int21Files, HandlesRunOutAtTwenty) {
    SimPc pc;
    pc.write_file("A.TXT", "a");
    // The loop ends at the first open that fails and leaves that failure in r. Handles 0 to 4 are
    // taken from the start, so only the rest of the table can be opened.
    int opened = 0;
    DosResult r;
    while ((r = dos_open("a.txt", 0)).ok()) ++opened;
    EXPECT_EQ(opened, Dos::kHandles - 5);
    EXPECT_EQ(r.ax, 0x04);
    // Handle 7 lies in the middle of the open ones, so the next open shows that a gap is filled.
    EXPECT_TRUE(dos_close(7).ok());
    EXPECT_EQ(dos_open("a.txt", 0).ax, 7);  // the lowest free handle is used again
}

TEST(Int21Files, ReadOnlyIsTheHostWritePermission) {
    SimPc pc;
    pc.write_file("RO.TXT", "keep");
    std::filesystem::permissions(pc.drive_c() / "RO.TXT", std::filesystem::perms::owner_read);
    // 21h is the archive bit 20h together with the read-only bit 01h. Once the host file is
    // writable again, 20h alone remains.
    EXPECT_EQ(dos_get_attributes("ro.txt").cx, 0x21);
    EXPECT_EQ(dos_open("ro.txt", 1).error(), 0x05);
    EXPECT_EQ(dos_create("ro.txt").error(), 0x05);
    EXPECT_EQ(dos_delete("ro.txt").error(), 0x05);
    EXPECT_EQ(dos_slurp("ro.txt"), "keep");
    // Leaving bit 01h out gives the host file its write permission back, and the call works on a
    // file that is read-only at that moment.
    EXPECT_TRUE(dos_set_attributes("ro.txt", 0x20).ok());
    EXPECT_EQ(dos_get_attributes("ro.txt").cx, 0x20);
    EXPECT_TRUE(dos_set_attributes("ro.txt", 0x01).ok());
    EXPECT_EQ(dos_get_attributes("ro.txt").cx, 0x21);
    EXPECT_EQ(dos_set_attributes("ro.txt", 0x10).error(), 0x05);  // no file becomes a folder
    std::filesystem::create_directory(pc.drive_c() / "SUB");
    EXPECT_EQ(dos_get_attributes("sub").cx, 0x10);
}

TEST(Int21Files, RenameMovesWithinTheDriveAndDelete) {
    SimPc pc;
    pc.write_file("A.TXT", "a");
    std::filesystem::create_directory(pc.drive_c() / "SUB");
    EXPECT_TRUE(dos_rename("a.txt", "sub\\b.txt").ok());
    // The target was given in lower case, but the new host file takes the upper-case DOS name, as
    // a created file does.
    EXPECT_EQ(pc.read_file("SUB/B.TXT"), "a");
    EXPECT_TRUE(dos_delete("c:\\sub\\b.txt").ok());
    EXPECT_FALSE(pc.file_exists("SUB/B.TXT"));
}

TEST(Int21Faults, DriveFaultsActOnHandles) {
    SimPc pc;
    pc.write_file("A.TXT", "a");
    DriveFaults faults;
    // Opens and creates share one count: the first open passes, the create is the second and
    // fails, and the third call passes again.
    faults.fail_open_nth = 2;
    pc.machine().set_drive_faults(faults);
    DosResult first = dos_open("a.txt", 0);
    EXPECT_TRUE(first.ok());
    EXPECT_TRUE(dos_create("b.txt").carry);  // the second open of any kind
    EXPECT_TRUE(dos_open("a.txt", 0).ok());
    dos_close(first.ax);

    // The faults are reset before each stage, so that a failure below comes from the one fault set
    // there and not from an earlier stage.
    faults = {};
    faults.fail_writes = true;
    pc.machine().set_drive_faults(faults);
    DosResult h = dos_create("b.txt");
    EXPECT_EQ(dos_write(h.ax, "x").error(), 0x1D);
    // The close reports the failed write once more. The create itself had succeeded, so an empty
    // B.TXT is left on the drive.
    EXPECT_TRUE(dos_close(h.ax).carry);
    EXPECT_EQ(pc.read_file("B.TXT"), "");

    faults = {};
    faults.fail_close = true;
    pc.machine().set_drive_faults(faults);
    h = dos_create("c.txt");
    // Here the write reports success and the error shows up only at the close, so a program that
    // ignores the result of closing would miss it.
    EXPECT_EQ(dos_write(h.ax, "x").ax, 1);
    EXPECT_TRUE(dos_close(h.ax).carry);
    EXPECT_TRUE(dos_close(dos_open("a.txt", 0).ax).ok());  // a file only read closes well

    faults = {};
    // Five bytes fit in all: "abcd" takes 4, "efgh" gets 1 and "ij" gets 0. Neither short write
    // sets carry, but the close does, and the file holds "abcde".
    faults.disk_full_after = 5;
    pc.machine().set_drive_faults(faults);
    h = dos_create("d.txt");
    EXPECT_EQ(dos_write(h.ax, "abcd").ax, 4);
    DosResult part = dos_write(h.ax, "efgh");
    EXPECT_FALSE(part.carry);  // a full disk: fewer bytes, as DOS reports it
    EXPECT_EQ(part.ax, 1);
    EXPECT_EQ(dos_write(h.ax, "ij").ax, 0);
    EXPECT_TRUE(dos_close(h.ax).carry);
    EXPECT_EQ(pc.read_file("D.TXT"), "abcde");

    faults = {};
    // The fault names the file with its drive and in lower case, and it must still apply to A.TXT
    // and a.txt, which are the same file for DOS.
    faults.read_only = "c:\\a.txt";
    pc.machine().set_drive_faults(faults);
    EXPECT_EQ(dos_delete("A.TXT").error(), 0x05);
    EXPECT_EQ(dos_rename("a.txt", "z.txt").error(), 0x05);
    EXPECT_EQ(pc.read_file("A.TXT"), "a");
}

TEST(Int21Console, OutputGoesThroughTheTeletype) {
    SimPc pc;
    ConsoleClear();
    // AX counts the bytes handed over, not the screen cells filled: the tab is one byte of the 6
    // but moves from column 2 to column 8.
    EXPECT_EQ(dos_write(1, "ab\tc\r\n").ax, 6);  // standard output; a tab to column 8
    dos_write(2, "err\r\n");                     // standard error: the screen as well
    dos_call(0x0200, 0, 0, 'Z');
    // Function 09h prints up to the "$", so "not" must stay off the screen. It goes on where the Z
    // left the cursor, which gives "Zdollar" on one row.
    put_bytes(kBufferOffset, "dollar$not");
    dos_call(0x0900, 0, 0, kBufferOffset);
    EXPECT_EQ(pc.text_row(1).substr(0, 10), "ab      c ");
    EXPECT_EQ(pc.text_row(2).substr(0, 4), "err ");
    EXPECT_EQ(pc.text_row(3).substr(0, 8), "Zdollar ");
    EXPECT_EQ(dos_write(4, "to the printer").ax, 14);  // no printer: taken and lost
}

TEST(Int21Console, CharacterInputWithoutEchoGivesExtendedKeysInTwoCalls) {
    SimPc pc;
    // Each key word holds the scan code in its high byte and the character in its low byte. The
    // first key takes one call and the other two take two each, a zero and then the scan code. The
    // sixth call therefore finds the script empty and throws.
    pc.keys().push({0x1E61, keys::Up, 0x4BE0});
    EXPECT_EQ(dos_call(0x0700).ax & 0xFF, 0x61);
    EXPECT_EQ(dos_call(0x0800).ax & 0xFF, 0x00);
    EXPECT_EQ(dos_call(0x0800).ax & 0xFF, 0x48);
    EXPECT_EQ(dos_call(0x0700).ax & 0xFF, 0x00);  // an E0h key as well
    EXPECT_EQ(dos_call(0x0700).ax & 0xFF, 0x4B);
    EXPECT_EQ(pc.text_row(1).substr(0, 3), std::string(3, ' '));  // no echo
    EXPECT_THROW(dos_call(0x0700), KeyScriptExhausted);
}

TEST(Int21Console, LineInputFromStandardInputEchoes) {
    SimPc pc;
    ConsoleClear();
    // The keys are a, Backspace, b and Enter. Backspace takes the a out of the line and off the
    // screen, and Enter is returned as both CR and LF, so 3 bytes arrive.
    pc.keys().push({0x1E61, 0x0E08, 0x3062, 0x1C0D});
    EXPECT_EQ(dos_read(0, 10), "b\r\n");
    EXPECT_EQ(pc.text_row(1).substr(0, 2), "b ");
}

TEST(Int21Memory, BlocksComeFromConventionalMemory) {
    SimPc pc;
    DosResult a = dos_call(0x4800, 0x100);
    ASSERT_TRUE(a.ok());
    EXPECT_GT(a.ax, Dos::kFirstProgramSegment);
    DosResult b = dos_call(0x4800, 0x100);
    // Sizes are in paragraphs of 16 bytes: 100h for the first block and one more for the control
    // block in front of b.
    EXPECT_EQ(b.ax, a.ax + 0x101);  // first fit, each block after its control block
    DosResult huge = dos_call(0x4800, 0xFFFF);
    EXPECT_EQ(huge.error(), 0x08);
    // The failed request is made again through CallInterrupt, because BX is needed as well: on
    // error 8 it holds the size of the largest free block.
    INTREGS r{};
    r.ax = 0x4800, r.bx = 0xFFFF;
    CallInterrupt(0x21, &r);
    uint16_t largest = r.bx;
    EXPECT_GT(largest, 0x9000);
    r = {};
    r.ax = 0x4800, r.bx = largest;
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.cflag, 0);  // exactly the largest fits
    r.ax = 0x4900, r.es = r.ax;
    // The largest block was placed right behind b, so its segment is b plus b's 100h paragraphs
    // plus one for its own control block. It is freed so that the steps below start with free
    // memory behind b.
    uint16_t last = static_cast<uint16_t>(b.ax + 0x101);
    r = {};
    r.ax = 0x4900, r.es = last;
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.cflag, 0);

    // The first block shrinks and grows again into the room it left.
    r = {};
    r.ax = 0x4A00, r.es = a.ax, r.bx = 0x10;
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.cflag, 0);
    // The shrink to 10h left a free block between a and b. Growing back to 100h has to take in
    // that block and its control block, and it ends just before b's control block.
    r.ax = 0x4A00, r.es = a.ax, r.bx = 0x100;
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.cflag, 0);
    r.ax = 0x4A00, r.es = a.ax, r.bx = 0x200;  // b lies in the way
    CallInterrupt(0x21, &r);
    EXPECT_NE(r.cflag, 0);
    EXPECT_EQ(r.ax, 0x08);
    // BX reports how far the block could grow where it stands, which is up to b.
    EXPECT_EQ(r.bx, 0x100);
    // A freed block is found again by the next allocation.
    r = {};
    r.ax = 0x4900, r.es = a.ax;
    CallInterrupt(0x21, &r);
    // 80h paragraphs fit into the 100h just freed, and the search starts from the low end, so the
    // new block gets the old segment.
    EXPECT_EQ(dos_call(0x4800, 0x80).ax, a.ax);
}

// Memory control blocks lie where any program can write them. A chain that points back on
// itself, runs past the end of memory or holds a block of no type is destroyed: every call that
// walks it answers error 7 instead of walking for ever, and a block that is not in a sound
// chain is error 9.
TEST(Int21Memory, ADestroyedChainIsErrorSevenNotALoop) {
    struct Case {
        const char* name;
        bool free_first;  // the first block is freed before the damage
        uint8_t type;     // the first block's type byte afterwards
        // The next control block is expected at this one's segment plus its size plus 1, in 16-bit
        // arithmetic. A size of FFFFh therefore adds 10000h and leads back to the same block, and
        // A000h leads past the end of memory at segment A000h.
        int32_t size;     // its size afterwards; -1: back to its own control block
    };
    const Case cases[] = {
        {"a block that points back to itself", false, 'M', 0xFFFF},
        {"a free block that points back to itself", true, 'M', 0xFFFF},
        {"a block that points back to the one before it", false, 'M', -1},
        {"a block that runs past the end of memory", false, 'M', 0xA000},
        {"a last block that runs past the end of memory", false, 'Z', 0xA000},
        {"a block of no type", false, 'X', 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new PC, because a damaged chain would spoil every memory call after it.
        SimPc pc;
        const uint16_t a = dos_call(0x4800, 0x100).ax;
        const uint16_t b = dos_call(0x4800, 0x100).ax;
        ASSERT_EQ(b, a + 0x101);
        // The block has to be freed before the damage: afterwards the free call would itself
        // answer error 7.
        if (c.free_first) {
            INTREGS r{};
            r.ax = 0x4900, r.es = a;
            CallInterrupt(0x21, &r);
            ASSERT_EQ(r.cflag, 0);
        }
        const uint16_t mcb = static_cast<uint16_t>(a - 1);
        // Counted from mcb, this size plus 1 leads to kFirstProgramSegment - 1. That lies below
        // mcb, so the chain closes into a loop of more than one block.
        const uint16_t size =
            c.size < 0 ? static_cast<uint16_t>(Dos::kFirstProgramSegment - 1 - a)  // wraps
                       : static_cast<uint16_t>(c.size);
        // A control block holds its type in byte 0, M when another block follows and Z for the
        // last, and its size in bytes 3 and 4, low byte first.
        MemWriteB(mcb, 0, c.type);
        MemWriteB(mcb, 3, static_cast<uint8_t>(size));
        MemWriteB(mcb, 4, static_cast<uint8_t>(size >> 8));

        // No memory could satisfy this request, so a sound chain would answer error 8. The damage
        // has to be noticed first.
        EXPECT_EQ(dos_call(0x4800, 0xFFFF).error(), 0x07) << "allocate";
        INTREGS r{};
        r.ax = 0x4A00, r.es = b, r.bx = 0x10;
        CallInterrupt(0x21, &r);
        // Success counts as 0 here, so that a value left in AX by a call that worked cannot pass
        // for an error code.
        EXPECT_EQ(r.cflag ? r.ax : 0, 0x07) << "resize a block behind the damage";
        r = {};
        r.ax = 0x4900, r.es = b;
        CallInterrupt(0x21, &r);
        EXPECT_EQ(r.cflag ? r.ax : 0, 0x07) << "free a block behind the damage";
    }
    // In a sound chain, a paragraph that merely looks like a control block is no block.
    SimPc pc;
    const uint16_t a = dos_call(0x4800, 0x100).ax;
    // The false control block lies inside a's own memory, and the block it would describe starts
    // one paragraph later, at a + 11h. Walking the chain from its start steps over it, so both
    // functions must refuse that segment.
    MemWriteB(static_cast<uint16_t>(a + 0x10), 0, 'M');
    for (uint16_t function : {0x4900, 0x4A00}) {
        INTREGS r{};
        r.ax = function, r.es = static_cast<uint16_t>(a + 0x11), r.bx = 1;
        CallInterrupt(0x21, &r);
        EXPECT_EQ(r.cflag ? r.ax : 0, 0x09) << std::hex << function;
    }
}

TEST(Int21Memory, ALoaderPlacesItsProgram) {
    SimPc pc;
    Dos& dos = pc.machine().dos();
    EXPECT_FALSE(dos.place_program(0x0050, 0x10));
    // 9000h plus 2000h is B000h, beyond the end of conventional memory at A000h.
    EXPECT_FALSE(dos.place_program(0x9000, 0x2000));
    const uint16_t psp = Dos::kFirstProgramSegment;
    ASSERT_TRUE(dos.place_program(psp, 0xA000 - psp));  // all memory, as DOS loads a program
    EXPECT_EQ(dos.current_psp(), psp);
    // The program owns everything up to A000h, so not even one paragraph is left until it shrinks
    // its own block.
    EXPECT_EQ(dos_call(0x4800, 1).error(), 0x08);
    INTREGS r{};
    r.ax = 0x6200;
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.bx, psp);
    r = {};
    r.ax = 0x4A00, r.es = psp, r.bx = 0x1000;  // the start-up code gives memory back
    CallInterrupt(0x21, &r);
    EXPECT_EQ(r.cflag, 0);
    // The program keeps 1000h paragraphs, and the next block starts after one more for its control
    // block.
    EXPECT_EQ(dos_call(0x4800, 0x100).ax, psp + 0x1000 + 1);
    // A program placed higher leaves the memory below it free.
    ASSERT_TRUE(dos.place_program(0x0800, 0x100));
    // Placing a program builds the memory chain anew: the first program and the block allocated
    // after it are gone, and their room is free again.
    EXPECT_EQ(dos_call(0x4800, 0x100).ax, psp);
}

TEST(Int21Services, VersionCodePageAndExit) {
    SimPc pc;
    // AL holds the major version, 6, and AH the minor one, 16h or 22: DOS 6.22.
    EXPECT_EQ(dos_call(0x3000).ax, 0x1606);
    EXPECT_EQ(dos_call(0x6601).ok(), true);
    try {
        // Ending the program does not return to the caller but throws ProgramExit, with AL as its
        // status. FAIL is reached only if the call comes back.
        dos_call(0x4C07);
        FAIL();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 7);
    }
}

TEST(Int21Services, AFunctionNotServedIsTracedAndFails) {
    SimPc pc;
    pc.start_trace();
    DosResult r = dos_call(0x9900);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x01);
    call_int(0x10, 0x7700);
    call_int(0x16, 0x5500);
    call_int(0x1A, 0x4200);
    call_int(0x33, 0x0000);
    call_int(0x10, 0x0F00);
    // The trace shows the registers as they were on entry: ax=9900, although the call returned 1
    // in AX. The last call is served and so carries no remark.
    EXPECT_EQ(pc.trace(), (std::vector<std::string>{
                              "int 21 ax=9900 bx=0000 cx=0000 dx=0000 (not served)",
                              "int 10 ax=7700 bx=0000 cx=0000 dx=0000 (not served)",
                              "int 16 ax=5500 bx=0000 cx=0000 dx=0000 (not served)",
                              "int 1a ax=4200 bx=0000 cx=0000 dx=0000 (not served)",
                              "int 33 ax=0000 bx=0000 cx=0000 dx=0000 (not served)",
                              "int 10 ax=0f00 bx=0000 cx=0000 dx=0000",
                          }));
    pc.clear_trace();
    // The exit call is traced even though it leaves by an exception. The trace was cleared before
    // it, so its line stands alone.
    EXPECT_THROW(dos_call(0x4C00), ProgramExit);
    EXPECT_EQ(pc.trace(), std::vector<std::string>{"int 21 ax=4c00 bx=0000 cx=0000 dx=0000"});
}

// ---- The clock --------------------------------------------------------------------------

namespace {
uint32_t bda_ticks() {
    // The BIOS keeps its tick count as a double word at 0040:006C, low word first.
    return MemReadW(0x0040, 0x006C) | (static_cast<uint32_t>(MemReadW(0x0040, 0x006E)) << 16);
}
}  // namespace

TEST(Int21Clock, TimeComesFromTheBiosTickCount) {
    SimPc pc;
    pc.machine().clock().set_virtual_ms(((13 * 60 + 14) * 60 + 15) * 1000LL + 160);
    DosResult t = dos_call(0x2C00);
    EXPECT_EQ(t.cx, 0x0D0E);   // 13:14
    EXPECT_EQ(t.dx >> 8, 15);  // :15
    // 160 ms is 16 hundredths. The count moves about 18.2 times a second, so one tick is some 5.5
    // hundredths and the time can be off by that much.
    EXPECT_NEAR(t.dx & 0xFF, 16, 6);
    uint32_t ticks = bda_ticks();
    EXPECT_EQ(TickCount::from_ticks(ticks).minute, 14);
    INTREGS r = call_int(0x1A, 0x0000);
    EXPECT_EQ((static_cast<uint32_t>(r.cx) << 16) | r.dx, ticks + 1);  // one tick per read
}

TEST(Int21Clock, TheCountStandsStillWithInterruptsOff) {
    for (bool virtual_clock : {true, false}) {
        SimPc pc([virtual_clock](MachineConfig& c) { c.virtual_clock = virtual_clock; });
        DisableInterrupts();
        // The comma makes the DOS call run first, so the reference value is the count as that call
        // left it.
        uint32_t first = (dos_call(0x2C00), bda_ticks());
        for (int i = 0; i < 100; ++i) dos_call(0x2C00);
        EXPECT_EQ(bda_ticks(), first) << virtual_clock;
        EnableInterrupts();
        // Only the virtual clock gives an exact result. With the real clock the count depends on
        // how long the loop took, so nothing is checked. The hundred reads leave one tick to catch
        // up, not a hundred.
        if (virtual_clock) {
            EXPECT_EQ(bda_ticks(), first + 1);  // the timer interrupt held back is taken
        }
    }
}

TEST(Int21Clock, PollingTheClockWithInterruptsOffStopsThePc) {
    SimPc pc;
    DisableInterrupts();
    try {
        // With interrupts off the count never moves, so a program waiting for it would hang. The
        // machine has to end the poll by throwing; the limit only keeps the test itself finite.
        for (int i = 0; i < 100000; ++i) dos_call(0x2C00);
        FAIL() << "the poll never ended";
    } catch (const MachineStopped& e) {
        EXPECT_NE(e.message.find("interrupts disabled"), std::string::npos);
    }
}

TEST(Int21Clock, ARunOfClockCallsIsOneTimedPause) {
    struct Pauses : MachineObserver {
        int count = 0;
        void on_timed_pause() override { ++count; }
    } pauses;
    // The PC is declared after the observer and so is destroyed before it, which keeps the pointer
    // valid even if the test leaves early.
    SimPc pc;
    pc.machine().set_observer(&pauses);
    for (int i = 0; i < 5; ++i) dos_call(0x2C00);
    call_int(0x1A, 0x0000);  // the BIOS read continues the same pause
    EXPECT_EQ(pauses.count, 1);
    // A call that does not read the clock closes the pause without counting as one; the next clock
    // read opens the second.
    dos_call(0x3000);  // anything else ends it
    dos_call(0x2C00);
    EXPECT_EQ(pauses.count, 2);
    pc.machine().set_observer(nullptr);
}
