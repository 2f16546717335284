// What VARNEL_U holds after attach, printed for people: model, rules, messages, lists, bindings.
#pragma once
#include <string>

std::string DumpFrameworkState();
