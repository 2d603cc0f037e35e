/*
 * Runs the three commands of the save tool and answers the exit code. The dump and check commands
 * read both halves of a container, while pack parses two JSON files and writes one container. Each
 * command holds a Reasons object while it works, so that lines logged by the readers can be
 * printed as the explanation of a failure.
 */
#include "state/SaveTool.h"

#include <ostream>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "state/SaveCheck.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"

namespace {
constexpr const char* kUsage =
    "usage: savetool dump FILE\n"
    "       savetool pack INFO.json DATA.json OUT\n"
    "       savetool check FILE   (ok, or the first thing the game could not show or load)\n";

// Collects the reader's log lines so that they can be shown as the reason.
class Reasons {
public:
    // The sink captures `this`, so the object must stay where it was built. The destructor clears
    // the sink instead of restoring an earlier one, so two of these must not be alive at once.
    Reasons() {
        eng::Log::SetQuiet(true);
        eng::Log::SetSink([this](const std::string& line) { lines_ += line + "\n"; });
    }
    ~Reasons() {
        eng::Log::SetSink(nullptr);
        eng::Log::SetQuiet(false);
    }
    const std::string& text() const { return lines_; }

private:
    std::string lines_;
};

// Stops at the first half that fails, so a file that cannot be read gives its reason once, not
// twice.
bool ReadBoth(const std::string& path, Json::Value& info, Json::Value& data) {
    return LoadZipInfo(path, info) && LoadZip(path, data);
}

// Reasons go to `err`, so `out` carries nothing but the JSON and can be redirected to a file.
int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    Json::Value info, data;
    Reasons reasons;
    if (!ReadBoth(path, info, data)) {
        err << reasons.text();
        return 1;
    }
    Json::Value both(Json::objectValue);
    both["info"] = info;
    both["data"] = data;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    out << Json::writeString(builder, both) << "\n";
    return 0;
}

// The verdict and the reason for an unreadable file both go to `out`, as they are the answer asked
// for.
int Check(const std::string& path, std::ostream& out) {
    Json::Value info, data;
    Reasons reasons;
    if (!ReadBoth(path, info, data)) {
        out << reasons.text();
        return 1;
    }
    const SaveCheck::Kind kind = SaveCheck::Guess(info, data);
    const std::string fault = SaveCheck::Check(kind, info, data);
    if (!fault.empty()) {
        out << "Not a valid " << SaveCheck::KindName(kind) << " : " << fault << " : " << path << "\n";
        return 1;
    }
    out << "ok\n";
    return 0;
}

bool ReadJsonFile(const std::string& path, Json::Value& value) {
    const auto bytes = eng::FileUtils::getInstance()->getDataFromFile(path);
    // An empty file is reported like one that cannot be opened. Parse logs its own line for
    // invalid JSON.
    if (bytes.empty()) {
        eng::log("Cannot open file : %s", path.c_str());
        return false;
    }
    return Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), path, value);
}

int Pack(const std::string& infoPath, const std::string& dataPath, const std::string& outPath,
         std::ostream& err) {
    Json::Value info, data;
    Reasons reasons;
    // Both inputs are parsed before anything is written, so a bad one leaves the output path
    // untouched.
    if (!ReadJsonFile(infoPath, info) || !ReadJsonFile(dataPath, data)) {
        err << reasons.text();
        return 1;
    }
    // Written beside the target and renamed over it, so a failed pack never leaves half a save.
    const std::string temporary = outPath + ".tmp";
    auto* files = eng::FileUtils::getInstance();
    // The rename is tried only after the temporary file was written. Whichever step fails, the
    // temporary file is removed.
    if (!SaveZip(temporary, info, data) || !files->replaceFile(temporary, outPath)) {
        files->removeFile(temporary);
        err << reasons.text() << "Cannot write file : " << outPath << "\n";
        return 1;
    }
    return 0;
}
}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The count includes the command word. A known command with the wrong number of arguments
    // falls through to the usage text and code 2.
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
    if (args.size() == 2 && args[0] == "check") return Check(args[1], out);
    if (args.size() == 4 && args[0] == "pack") return Pack(args[1], args[2], args[3], err);
    err << kUsage;
    return 2;
}
