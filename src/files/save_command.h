#pragma once
// The Save command (F2).

// Saves a named chart; an unnamed one ("NONAME.FLW") is given a name through Save as.
void saveCommand();
