// A model file that a library reads and finds without what it cannot do without, named where a person looking
// into a failing printer finds it: the debugger output. A library loaded by a spooler has no one else to tell.
#pragma once
#include <string>

#include "plat/types.h"

struct WrxFile;

// What makes a model file damaged beyond its bounds, by the file's name, in the dumper's words; empty when
// nothing is wrong (or the file is none of the model's). Every other section is read with a built-in fallback:
// - the device description (…_D.WRX) cannot be without "DevInfo" (the job's protocol class) and its device
//   options, "DeviceOption" and the section of each option's values, from which the renderer builds the table
//   it needs to load;
// - the version file (…__.WRX) without "Version", and the command file (…_M.WRX) without "BeginPage",
//   "PJL_StartCommand" and "PJL_EndCommand", from which every job's header is written.
// A zero-filled file, or one whose header was overwritten, holds no section at all and is damaged.
std::string DescribeModelFileDamage(WrxFile* pFile);

// The one way a library names a damaged model file: the first time it opens the file, a debugger-output line
// "PATH is damaged: WHAT". The file stays open and is read as the library reads it anyway.
void NameModelFileDamage(WrxFile* pFile);
