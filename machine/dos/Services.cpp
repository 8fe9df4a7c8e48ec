// The INT 21h service: the dispatcher and the handle, console and time functions. Names and
// buffers are read from and written to the PC's memory at the addresses the caller gives
// (DS:DX, ES:DI), as DOS does; errors come back as DOS error codes in AX with carry set.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "machine/bios/TickCount.h"
#include "machine/dos/Dos.h"
#include "machine/bios/Keyboard.h"
#include "machine/bios/VideoBios.h"

namespace z7x {

namespace {

void ok(CpuRegs& regs) {
    regs.carry = false;
}
void fail(CpuRegs& regs, uint16_t error) {
    regs.ax = error;
    regs.carry = true;
}

// DOS writes standard output through the video BIOS teletype in this colour.
constexpr uint8_t kConsoleColour = 0x07;
constexpr char kDollar = '$';

}  // namespace

Dos::Handle::~Handle() {
    if (fd >= 0) ::close(fd);
}

Dos::Handle* Dos::handle(uint16_t number) {
    return number < handles_.size() ? handles_[number].get() : nullptr;
}

std::string Dos::read_name(uint16_t segment, uint16_t offset) const {
    std::string name;
    // DOS takes at most a 128-byte path; a longer one is no name.
    for (uint16_t i = 0; i < 128; ++i) {
        uint8_t c = machine_.read8(real_address(segment, static_cast<uint16_t>(offset + i)));
        if (c == 0) return name;
        name += static_cast<char>(c);
    }
    return std::string(1, '\x01');  // refused by the name rules
}

bool Dos::take_open() {
    ++opens_;
    return faults_.fail_open_nth == 0 || opens_ != faults_.fail_open_nth;
}

uint64_t Dos::room() const {
    if (!faults_.disk_full_after) return UINT64_MAX;
    return *faults_.disk_full_after > written_since_faults_
               ? *faults_.disk_full_after - written_since_faults_
               : 0;
}

bool Dos::fault_read_only(const Drive::Entry& entry) const {
    if (faults_.read_only.empty() || entry.kind != Drive::Entry::File) return false;
    Drive::Entry ro = drive_.lookup(faults_.read_only);
    return ro.kind == Drive::Entry::File && ro.st.st_dev == entry.st.st_dev &&
           ro.st.st_ino == entry.st.st_ino;
}

// ---- Console ----------------------------------------------------------------------------

void Dos::console_out(uint8_t ch) {
    VideoBios& bios = machine_.bios();
    if (ch != '\t') {
        bios.teletype(ch, kConsoleColour);
        return;
    }
    // The console device expands a tab to the next multiple of eight columns.
    int page = bios.mode().graphics() ? 0 : bios.active_page();
    do {
        bios.teletype(' ', kConsoleColour);
    } while (bios.cursor_col(page) % 8 != 0);
}

int Dos::console_in() {
    return machine_.keyboard().getch();
}

// ---- Handles ----------------------------------------------------------------------------

bool Dos::take_handle(CpuRegs& regs, int fd, bool readable, bool writable) {
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i]) continue;
        handles_[i] = std::make_unique<Handle>(fd, readable, writable);
        regs.ax = static_cast<uint16_t>(i);
        ok(regs);
        return true;
    }
    ::close(fd);
    fail(regs, doserr::kTooManyOpenFiles);
    return false;
}

void Dos::open_handle(CpuRegs& regs) {
    uint8_t access = lo(regs.ax) & 0x07;
    if (access > 2) return fail(regs, doserr::kInvalidAccess);
    Drive::Entry entry = drive_.lookup(read_name(regs.ds, regs.dx));
    if (!take_open()) return fail(regs, doserr::kAccessDenied);
    bool readable = access != 1, writable = access != 0;
    int fd = drive_.open(entry, readable, writable);
    if (fd < 0) return fail(regs, static_cast<uint16_t>(-fd));
    take_handle(regs, fd, readable, writable);
}

void Dos::create_handle(CpuRegs& regs) {
    Drive::Entry entry = drive_.lookup(read_name(regs.ds, regs.dx));
    if (!take_open()) return fail(regs, doserr::kAccessDenied);
    int fd = drive_.create(entry, regs.cx);
    if (fd < 0) return fail(regs, static_cast<uint16_t>(-fd));
    take_handle(regs, fd, true, true);
}

void Dos::close_handle(CpuRegs& regs) {
    Handle* h = handle(regs.bx);
    if (!h) return fail(regs, doserr::kInvalidHandle);
    bool good = true;
    if (h->kind == Handle::File) {
        if (h->writable && faults_.fail_close) good = false;
        // A file that lost a write is not what the program wrote: its close says so too.
        if (h->failed) good = false;
        int fd = h->fd;
        h->fd = -1;
        if (::close(fd) != 0) good = false;
    }
    handles_[regs.bx].reset();
    if (!good) return fail(regs, doserr::kWriteFault);
    ok(regs);
}

void Dos::read_handle(CpuRegs& regs) {
    Handle* h = handle(regs.bx);
    if (!h) return fail(regs, doserr::kInvalidHandle);
    if (!h->readable) return fail(regs, doserr::kAccessDenied);
    std::vector<uint8_t> data;
    switch (h->kind) {
        case Handle::Console: {
            // A line as typed, echoed, ended by Enter as CR LF; what does not fit waits for the
            // next read.
            while (console_line_.empty() || console_line_.back() != '\n') {
                int c = console_in();
                if (c == 0) {
                    console_in();  // an extended key types nothing
                    continue;
                }
                if (c == '\r') {
                    console_line_ += "\r\n";
                    console_out('\r');
                    console_out('\n');
                } else if (c == '\b') {
                    if (!console_line_.empty()) {
                        console_line_.pop_back();
                        for (uint8_t e : {'\b', ' ', '\b'}) console_out(e);
                    }
                } else {
                    console_line_ += static_cast<char>(c);
                    console_out(static_cast<uint8_t>(c));
                }
            }
            size_t n = std::min<size_t>(regs.cx, console_line_.size());
            data.assign(console_line_.begin(), console_line_.begin() + static_cast<long>(n));
            console_line_.erase(0, n);
            break;
        }
        case Handle::Aux:
        case Handle::Printer:
            break;  // nothing ever comes from them
        case Handle::File: {
            data.resize(regs.cx);
            size_t got = 0;
            while (got < data.size()) {
                ssize_t n = ::read(h->fd, data.data() + got, data.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return fail(regs, doserr::kReadFault);
                if (n == 0) break;
                got += static_cast<size_t>(n);
            }
            data.resize(got);
            break;
        }
    }
    for (size_t i = 0; i < data.size(); ++i)
        machine_.write8(real_address(regs.ds, static_cast<uint16_t>(regs.dx + i)), data[i]);
    regs.ax = static_cast<uint16_t>(data.size());
    ok(regs);
}

void Dos::write_handle(CpuRegs& regs) {
    Handle* h = handle(regs.bx);
    if (!h) return fail(regs, doserr::kInvalidHandle);
    if (!h->writable) return fail(regs, doserr::kAccessDenied);
    std::vector<uint8_t> data(regs.cx);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = machine_.read8(real_address(regs.ds, static_cast<uint16_t>(regs.dx + i)));
    switch (h->kind) {
        case Handle::Console:
            for (uint8_t c : data) console_out(c);
            break;
        case Handle::Aux:
        case Handle::Printer:
            break;  // no device is attached: what is sent is lost
        case Handle::File: {
            if (faults_.fail_writes) {
                h->failed = true;
                return fail(regs, doserr::kWriteFault);
            }
            if (data.empty()) {
                // A write of no bytes sets the file's end at the current position.
                off_t pos = ::lseek(h->fd, 0, SEEK_CUR);
                if (pos < 0 || ::ftruncate(h->fd, pos) != 0) return fail(regs, doserr::kWriteFault);
                break;
            }
            // A full disk takes what fits; DOS then reports fewer bytes, not an error.
            size_t want = static_cast<size_t>(std::min<uint64_t>(data.size(), room()));
            size_t done = 0;
            while (done < want) {
                ssize_t n = ::write(h->fd, data.data() + done, want - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            written_since_faults_ += done;
            if (done < data.size()) h->failed = true;
            if (done == 0 && want > 0) return fail(regs, doserr::kWriteFault);
            regs.ax = static_cast<uint16_t>(done);
            ok(regs);
            return;
        }
    }
    regs.ax = regs.cx;
    ok(regs);
}

void Dos::seek_handle(CpuRegs& regs) {
    Handle* h = handle(regs.bx);
    if (!h) return fail(regs, doserr::kInvalidHandle);
    int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (lo(regs.ax) > 2) return fail(regs, doserr::kInvalidFunction);
    int32_t offset = static_cast<int32_t>((static_cast<uint32_t>(regs.cx) << 16) | regs.dx);
    off_t pos = 0;
    if (h->kind == Handle::File) {
        pos = ::lseek(h->fd, offset, whence[lo(regs.ax)]);
        if (pos < 0) return fail(regs, doserr::kInvalidFunction);
    }
    regs.dx = static_cast<uint16_t>(pos >> 16);
    regs.ax = static_cast<uint16_t>(pos);
    ok(regs);
}

// ---- Names ------------------------------------------------------------------------------

void Dos::delete_file(CpuRegs& regs) {
    Drive::Entry entry = drive_.lookup(read_name(regs.ds, regs.dx));
    if (fault_read_only(entry)) return fail(regs, doserr::kAccessDenied);
    if (uint16_t error = drive_.remove(entry)) return fail(regs, error);
    ok(regs);
}

void Dos::rename_file(CpuRegs& regs) {
    Drive::Entry from = drive_.lookup(read_name(regs.ds, regs.dx));
    Drive::Entry to = drive_.lookup(read_name(regs.es, regs.di));
    if (fault_read_only(from)) return fail(regs, doserr::kAccessDenied);
    if (uint16_t error = drive_.rename(from, to)) return fail(regs, error);
    ok(regs);
}

void Dos::file_attributes(CpuRegs& regs) {
    Drive::Entry entry = drive_.lookup(read_name(regs.ds, regs.dx));
    uint16_t error;
    switch (lo(regs.ax)) {
        case 0x00:
            error = drive_.attributes(entry, regs.cx);
            break;
        case 0x01:
            error = drive_.set_attributes(entry, regs.cx);
            break;
        default:
            error = doserr::kInvalidFunction;
            break;
    }
    if (error) return fail(regs, error);
    ok(regs);
}

void Dos::time_of_day(CpuRegs& regs) {
    TimeOfDay t = TickCount::from_ticks(machine_.read_tick_count());
    machine_.write8(Machine::kBdaMidnight, 0);  // DOS takes the midnight flag (for its date)
    regs.cx = static_cast<uint16_t>((t.hour << 8) | t.minute);
    regs.dx = static_cast<uint16_t>((t.second << 8) | t.hundredths);
    regs.ax = static_cast<uint16_t>(regs.ax & 0xFF00);
}

// ---- The dispatcher ---------------------------------------------------------------------

bool Dos::handle_int21(CpuRegs& regs) {
    switch (hi(regs.ax)) {
        case 0x00:  // the program ends
            throw ProgramExit{0};
        case 0x02:  // character output
            console_out(lo(regs.dx));
            regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | lo(regs.dx));
            return true;
        case 0x06:  // direct console input (DL = FFh, no wait) or output
            if (lo(regs.dx) != 0xFF) {
                console_out(lo(regs.dx));
                regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | lo(regs.dx));
            } else if (machine_.keyboard().getch_ready()) {
                regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | console_in());
                regs.zero = false;
            } else {
                regs.ax &= 0xFF00;
                regs.zero = true;
            }
            return true;
        case 0x07:  // character input without echo
        case 0x08:
            regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | console_in());
            return true;
        case 0x09:  // string output up to '$'
            for (uint16_t i = 0; i < 0xFFFF; ++i) {
                uint8_t c =
                    machine_.read8(real_address(regs.ds, static_cast<uint16_t>(regs.dx + i)));
                if (c == kDollar) break;
                console_out(c);
            }
            regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | kDollar);
            return true;
        case 0x0B:  // standard input status
            regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) |
                                            (machine_.keyboard().getch_ready() ? 0xFF : 0x00));
            return true;
        case 0x2C:
            time_of_day(regs);
            return true;
        case 0x30:  // DOS version: 6.22
            regs.ax = 0x1606;
            regs.bx = 0;
            regs.cx = 0;
            ok(regs);
            return true;
        case 0x3C:
            create_handle(regs);
            return true;
        case 0x3D:
            open_handle(regs);
            return true;
        case 0x3E:
            close_handle(regs);
            return true;
        case 0x3F:
            read_handle(regs);
            return true;
        case 0x40:
            write_handle(regs);
            return true;
        case 0x41:
            delete_file(regs);
            return true;
        case 0x42:
            seek_handle(regs);
            return true;
        case 0x43:
            if (lo(regs.ax) > 0x01) break;
            file_attributes(regs);
            return true;
        case 0x48:
            allocate(regs);
            return true;
        case 0x49:
            release(regs);
            return true;
        case 0x4A:
            resize(regs);
            return true;
        case 0x31:  // ends, keeping DX paragraphs resident: nothing stays on this PC
        case 0x4C:
            throw ProgramExit{lo(regs.ax)};
        case 0x56:
            rename_file(regs);
            return true;
        case 0x62:  // the current program's PSP
            regs.bx = psp_;
            return true;
        case 0x66:
            if (lo(regs.ax) != 0x01) break;
            if (codepage_) {
                regs.bx = static_cast<uint16_t>(*codepage_);
                regs.dx = static_cast<uint16_t>(*codepage_);
                ok(regs);
            } else {
                fail(regs, doserr::kFileNotFound);
            }
            return true;
        default:
            break;
    }
    fail(regs, doserr::kInvalidFunction);
    return false;
}

}  // namespace z7x
