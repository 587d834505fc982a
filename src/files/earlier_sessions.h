#pragma once
// What the recovery files beside a chart tell when it is opened: changes an earlier
// session left unsaved (with the time of the newest, whatever their age, at every start
// for as long as they are there and no run holds them), another run of the program
// that has the chart open now, and recovery names all taken, so that none can be written.

// At start-up, once the chart is drawn: each on the bottom line, one key each.
void tellOfEarlierSessions();
// After Load: only another run that has the chart open.
void tellOfOtherRun();
// That no recovery file can be written: every name of it is taken.
void tellOfNamesTaken();
