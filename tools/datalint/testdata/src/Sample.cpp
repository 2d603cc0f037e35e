// Literal look-ups the linter must find (this file is only scanned, never built).
void Sample() {
    GameState::getInstance()->GetSystemString("OK");
    GameState::getInstance()->GetSystemString("NOT_THERE");
    // The braces are part of the literal itself: the key is passed whole, with no number put in
    // for {N} first.
    GameState::getInstance()->GetSystemString("TOWER{N}_NAME");
    GameState::getInstance()->PlayEffect("CLICK");
    GameState::getInstance()->PlayEffect("NO_SOUND");
    game->AddAsset("GOLD", 5);
    game->GetAsset("NO_ASSET");
    game->GetTextAsset("NO_TEXT");
    CreateSprite(parent, "#lamp.png", 0, 0, 1, -1);
    CreateSprite(parent, "#no_frame.png", 0, 0, 1, -1);
    CreateSprite(parent, "images/logo.png", 0, 0, 1, -1);
    SystemText("OK");
    Text("NOT_TEXT");
    // Here the keys sit inside an array initializer, each in its own wrapper call, rather than as
    // arguments of a look-up statement.
    const char* const kRow[] = {TextKey("OK"), TextKey("NOT_ROW"), PictureKey("NO_PICTURE")};
    state->CreateCommandButton(menu, w / 2, 80, "NO_ICON", Text("OK"), size);
    label->setString(SystemText("NO_LABEL_TEXT"));
}

// A screen's own helpers: their literal keys are checked too.
std::string CountText(const char* key, int count) {
    // The key is a parameter here, so the literals stand only at the callers.
    std::string text = SystemText(key);
    ReplaceString(text, "{N}", Number2String(count));
    return text;
}
// Passes its key on to CountText, which puts a caller's literal two calls away from SystemText.
std::string MoreCountText(const std::string& key) { return CountText(key, 2); }

void Helped() {
    CountText("OK", 1);
    CountText("NOT_COUNTED", 1);
    MoreCountText("NOT_COUNTED_TWICE");
    Report("not a key");
}
