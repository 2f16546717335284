// A model file that a library reads and finds without what it cannot do without, named where a person looking
// into a failing printer finds it: the debugger output. A library loaded by a spooler has no one else to tell.
#pragma once
#include <string>

#include "plat/types.h"

struct WrxFile;

// The sections a model file cannot be without, by the end of the file's name. This is the one place that says
// what makes a model file damaged beyond its bounds: the dumper's walk (which drvhost runs) and the libraries'
// own look both ask it.
//
// A device description (…_D.WRX) may lack any section that the driver has a fallback for: a missing one leaves
// its switches and defaults built in and its lists empty. Two have none. "DevInfo" gives the protocol class of
// the job's stream header, which without it names protocol 0;0 that no printer reads. The renderer builds its
// device-option table from "DeviceOption" and the value section each of its options names, and without it the
// graphics library does not load and no job prints.
//
// The version file (…__.WRX) needs none: a missing version leaves the built-in one. The command file's three tables
// (page, job start, job end) are each read on its own, a missing one writing nothing of its commands while the
// others still do. Only the end table is required: it closes the PJL job that the start table opens, and a job
// left open keeps the printer waiting inside it.
//
// A zero-filled file, or one whose header was overwritten, holds no section at all and is damaged, whichever of
// the model's files it is.
struct RequiredModelSections {
    const char* tail;                 // the end of the file's name, any case
    const char* const* sections;      // null-ended
    bool optionSections;              // and the section of each device option's values
};
// The sections the file of that name cannot be without; null for a file that is none of the model's.
const RequiredModelSections* FindRequiredModelSections(const char* name);

// What makes a model file damaged beyond its bounds, in the dumper's words; empty when nothing is wrong (or the
// file is none of the model's).
std::string DescribeModelFileDamage(WrxFile* pFile);

// The one way a library names a damaged model file: the first time it opens the file, a debugger-output line
// "PATH is damaged: WHAT". The file stays open and is read as the library reads it anyway.
void NameModelFileDamage(WrxFile* pFile);
