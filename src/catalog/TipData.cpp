/*
 * Reads one tip, using the language ID itself as the member name of its text.
 */
#include "catalog/TipData.h"

#include "catalog/JsonRead.h"

TipData::TipData(const Json::Value& r, const std::string& languageId)
    : id_(JsonInt(r, "ID")),
      random_(JsonFlag(r, "RANDOM")),
      challenge_(JsonFlag(r, "CHALLENGE")),
      text_(JsonText(r, languageId.c_str())) {}
