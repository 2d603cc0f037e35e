/*
 * Builds one story line; the caller passes in the previous line's page, so lines must be read in
 * order.
 */
#include "catalog/TalkData.h"

#include "catalog/JsonRead.h"
#include "frame/text/StringUtil.h"

TalkData::TalkData(const Json::Value& r, int previousPage, const std::string& languageId)
    : page(previousPage), command(JsonText(r, "COMMAND")), text(JsonText(r, languageId.c_str())) {
    // Only an absent or null PAGE inherits; text there would read as page 0.
    if (const Json::Value& p = JsonMember(r, "PAGE"); !p.isNull()) page = JsonInt(p);
    while (text.find("{COLOR}") != std::string::npos) ReplaceString(text, "{COLOR}", "{c7d7fff}");
    const Json::Value& p = JsonMember(r, "PARAM");
    // An absent PARAM goes through JsonInt and becomes the number 0 as text, not an empty string.
    param = p.isString() ? p.asString() : Number2String(JsonInt(p));
}
