#include "runtime/CLOCK.h"

#include "runtime/DOSCALL.h"

void GetTimeOfDay(TIMEOFDAY* time) {
    INTREGS r = {};
    r.ax = 0x2C00;
    DosCall(&r);
    time->hour = RegHigh(r.cx);
    time->minute = RegLow(r.cx);
    time->second = RegHigh(r.dx);
    time->hundredths = RegLow(r.dx);
}
