// Literal look-ups the linter must find (this file is only scanned, never built).
void Sample() {
    GameState::getInstance()->GetSystemString("OK");
    GameState::getInstance()->GetSystemString("NOT_THERE");
    GameState::getInstance()->GetSystemString("TOWER{N}_NAME");
    GameState::getInstance()->PlayEffect("CLICK");
    GameState::getInstance()->PlayEffect("NO_SOUND");
    game->AddAsset("GOLD", 5);
    game->GetAsset("NO_ASSET");
    game->GetTextAsset("NO_TEXT");
    CreateSprite(parent, "NO_PICTURE", 0, 0, 1, -1);
}
