/*
 * Pairs a text with a name and a save flag, each set on its own; a new object has empty text and
 * is not marked for saving.
 */
#pragma once

#include <string>

// A named text of the run.
class TextAsset {
public:
    const std::string& Get() const { return value_; }
    void Set(const std::string& text) { value_ = text; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    void SetSave(bool save) { save_ = save; }
    bool IsNeedSave() const { return save_; }

private:
    std::string value_;
    std::string name_ = "NONE";
    bool save_ = false;
};
