// Small description files for the start-up tests: compiled, loaded into a model, released after.
#pragma once
#include <cstring>
#include <string>

#include "common/wrx_files.h"
#include "dproc/model/devicemodel/model_field_table.h"
#include "common/ui_device_model.h"

namespace uitest {

// A description file compiled from source, and the model built from it (pUiDeviceModel).
class LoadedModel {
public:
    explicit LoadedModel(const std::string& source) : LoadedModel(wrxtest::compile("format sectioned\n" + source)) {}
    explicit LoadedModel(const wrxtest::Bytes& image) : file_(image), wrx_(wrxtest::open(file_.path()))
    {
        EXPECT_TRUE(wrx_) << file_.path();
        pUiDeviceModel = wrx_ ? LoadDeviceModel(wrx_.get()) : nullptr;
        EXPECT_TRUE(pUiDeviceModel);
    }
    ~LoadedModel()
    {
        FreeDeviceModelRecord();
        pUiDeviceModel = nullptr;
    }
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
    UiDeviceModel* model() const { return pUiDeviceModel; }
    WrxFile* wrx() const { return wrx_.get(); }

private:
    wrxtest::TempFile file_;
    wrxtest::WrxPtr wrx_;
};

// A number field of the model by its name; the test fails for an unknown name.
inline LONG field(const UiDeviceModel* m, const char* name)
{
    for (const ModelNumberField& f : kModelNumberFields)
        if (std::strcmp(f.name, name) == 0) {
            const BYTE* p = reinterpret_cast<const BYTE*>(m) + f.off;
            if (f.cb == 1) return *p;
            if (f.cb == 2) { SHORT s; std::memcpy(&s, p, 2); return s; }
            LONG v; std::memcpy(&v, p, 4); return v;
        }
    ADD_FAILURE() << "no field " << name;
    return -99999;
}

// Source of a FeatureSetting section with the given "key = value" lines.
inline std::string features(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    std::string s = "section FeatureSetting pairs\n";
    for (const auto& [k, v] : pairs)
        s += std::string("  ") + k + " = \"" + v + "\"\n";
    return s;
}

// The compiler refuses a key given twice, so a repeated key is written under a stand-in name
// ("Key~2") and renamed in the compiled image.
inline wrxtest::Bytes compile_with_repeats(const std::string& source)
{
    wrxtest::Bytes b = wrxtest::compile(source);
    for (size_t t = source.find('~'); t != std::string::npos; t = source.find('~', t + 1)) {
        size_t start = t;
        while (start > 0 && source[start - 1] != ' ' && source[start - 1] != '\n')
            --start;
        size_t end = t;
        while (end < source.size() && source[end] != ' ' && source[end] != '\n')
            ++end;
        const std::string key = source.substr(start, end - start);
        for (size_t at = 0; at + key.size() < b.size(); ++at)
            if (std::memcmp(&b[at], key.c_str(), key.size() + 1) == 0) {
                std::memset(&b[at + (t - start)], 0, key.size() - (t - start));
                break;
            }
    }
    return b;
}

inline wrxtest::Bytes features_with_repeats(const std::vector<std::pair<const char*, const char*>>& pairs)
{
    std::string source = "format sectioned\nsection FeatureSetting pairs\n";
    std::vector<std::string> keys;
    for (const auto& [k, v] : pairs) {
        std::string key = k;
        int seen = 0;
        for (const std::string& other : keys)
            seen += other.substr(0, other.find('~')) == key;
        keys.push_back(seen ? key + "~" + std::to_string(seen + 1) : key);
        source += "  " + keys.back() + " = \"" + v + "\"\n";
    }
    return compile_with_repeats(source);
}

}  // namespace uitest
