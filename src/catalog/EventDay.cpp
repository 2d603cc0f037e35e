/*
 * Builds a scripted day from one JSON record, turning its NEXT text into a scene number.
 */
#include "catalog/EventDay.h"

#include "catalog/JsonRead.h"

EventDay::EventDay(const Json::Value& r)
    : day_(JsonInt(r, "DAY")),
      page_(JsonInt(r, "PAGE")),
      bg_(JsonText(r, "BG")),
      next_(JsonText(r, "NEXT") == "FINAL_ANSWER" ? 10 : 6) {}
