// Placeholder: the platform boundary on the host, doing nothing until the simulated PC is wired.
#include <cstdarg>

#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace z7x {
namespace {
Machine* g_machine = nullptr;
}
void bind_machine(Machine* machine) { g_machine = machine; }
Machine* bound_machine() { return g_machine; }
}  // namespace z7x

uint8_t PortIn(uint16_t) { return 0xFF; }
void PortOut(uint16_t, uint8_t) {}
uint16_t PortInW(uint16_t) { return 0xFFFF; }
void PortOutW(uint16_t, uint16_t) {}
uint8_t MemReadB(uint16_t, uint16_t) { return 0xFF; }
void MemWriteB(uint16_t, uint16_t, uint8_t) {}
uint16_t MemReadW(uint16_t, uint16_t) { return 0xFFFF; }
void MemWriteW(uint16_t, uint16_t, uint16_t) {}
void CallInterrupt(int, INTREGS*) {}
void DisableInterrupts(void) {}
void EnableInterrupts(void) {}
int ConsoleGetch(void) { return 0x1B; }
void ConsoleSaveRect(int, int, int, int, unsigned char*) {}
void ConsoleRestoreRect(int, int, int, int, const unsigned char*) {}
void ConsoleClear(void) {}
void ConsoleWrite(const char*) {}
int ConsolePrintf(const char*, ...) { return 0; }
void GetTimeOfDay(TIMEOFDAY* time) { *time = TIMEOFDAY{}; }
DOSFILE* DosOpen(const char*, const char*) { return nullptr; }
char* DosGets(char*, int, DOSFILE*) { return nullptr; }
int DosPuts(const char*, DOSFILE*) { return 1; }
int DosClose(DOSFILE*) { return 1; }
int DosSystem(const char*) { return 1; }
void DosExit(int status) { throw z7x::ProgramExit{status}; }
void* HeapAlloc(size_t) { return nullptr; }
void HeapFree(void*) {}
