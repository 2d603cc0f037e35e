#include "catalog/TalkData.h"

#include "catalog/JsonRead.h"
#include "frame/StringUtil.h"

TalkData::TalkData(const Json::Value& r, int previousPage, const std::string& languageId)
    : page(JsonMember(r, "PAGE").isNull() ? previousPage : JsonInt(r, "PAGE")),
      command(JsonText(r, "COMMAND")),
      text(JsonText(r, languageId.c_str())) {
    while (text.find("{COLOR}") != std::string::npos) ReplaceString(text, "{COLOR}", "{c7d7fff}");
    const Json::Value& p = JsonMember(r, "PARAM");
    param = p.isString() ? p.asString() : Number2String(JsonInt(p));
}
