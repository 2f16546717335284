// The WRX compiler: text sources of a printer model in, one WRX file image out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wrxc {

struct Source {
    std::string name;   // file name, for messages
    std::string text;   // UTF-8
};

struct Options {
    // A second section of an existing name is a mistake in a model, but tests need such files.
    bool allowDuplicateSections = false;
    // Variants of a model: files of pairs sections whose pairs replace the values of the same keys in
    // the model's sections of the same names (a key the model lacks is added at the section's end).
    // A section marked whole=yes stands for the model's section of its name whole, or is added.
    std::vector<Source> overrides;
    // Set while a variant is read: its sections may be marked whole=yes.
    bool variant = false;
    // When given, receives "file:line: reason" for each thing a model may hold but the driver ignores.
    std::vector<std::string>* warnings = nullptr;
};

// Compiles the sources, in order, into one file. On a bad source returns false with
// "file:line: reason" in *error and leaves *image empty.
bool Compile(const std::vector<Source>& sources, const Options& options,
             std::vector<uint8_t>* image, std::string* error);

}  // namespace wrxc
