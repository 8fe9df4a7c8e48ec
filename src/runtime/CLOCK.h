// The time of day, as DOS keeps it (function 2Ch).
#ifndef Z7X_RUNTIME_CLOCK_H
#define Z7X_RUNTIME_CLOCK_H

struct TIMEOFDAY {
    int hour, minute, second, hundredths;
};
void GetTimeOfDay(TIMEOFDAY* time);

#endif
