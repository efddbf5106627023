# Sourced by wine-test.sh and wine-setup-test.sh: where the window's page lies in its X window,
# from xdotool's WIDTH and HEIGHT. Sets frame (Wine's frame at the sides) and page (the page's
# top below the tab bar). On a screen without a window manager Wine draws no frame: the client
# area starts at the window's top, with the status bar below the pages. Where Wine draws its own
# frame, the client area is centred across it and ends a frame above its bottom, the status bar
# (some 20 pixels) at its foot.
page_geometry() {
    frame=$(((WIDTH - 381) / 2))
    if [ "$frame" -eq 0 ]; then
        page=22
    else
        page=$((HEIGHT - frame - (513 + 20 + 20) + 22))
    fi
}
