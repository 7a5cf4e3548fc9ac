/*
 * Sets a player's names and status from the values sent, and checks a proposed name against the
 * world's word list. The setters edit the player's parts in place; the check only reads.
 */
#include <algorithm>

#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer setName(World& world, const Request& request) {
    Player& player = request.player();
    player.single("status").set("NAME", request.updateText(0));
    player.single("shop").set("NAME", request.updateText(1));
    // A starting avatar (1-5) puts on its outfit; 0 changes the names only.
    if (const auto* outfit = world.outfit(static_cast<int>(request.update(2)))) {
        Rows& items = player.part("items");
        for (const std::int64_t part : *outfit) {
            if (!findRow(items, "ITEM_ID", part)) player.addItem(kAvatarKind, part, 1, 0);
            // The loop does not stop at the first match, so duplicate rows of a piece are all
            // flagged as worn.
            for (Record& item : items)
                if (item.integer("CATEGORY_ID") == kAvatarKind && item.integer("ITEM_ID") == part)
                    item.set("SETTING_FLAG", 1);
        }
    }
    return Answer::ack(request);
}

Answer saveStatus(World&, const Request& request) {
    // The client is authoritative for the status: the values are set as sent.
    request.setFromUpdate(request.player().single("status"),
                          {"LEVEL", "EXP", "MAKE_HELP", "HELP_POINT", "FRIEND_PRESENT", "RANDOM_PRESENT",
                           "FRIEND_NUM", "GOLD", "COIN"});
    return Answer::ack(request);
}

Answer checkName(World& world, const Request& request) {
    const std::string& name = request.whereText(0);
    const std::vector<std::string>& words = world.ngWords();
    // Matches anywhere in the name and by exact case: the word "bad" rejects "xbadx" but not
    // "Bad".
    const bool ng = std::any_of(words.begin(), words.end(), [&name](const std::string& word) {
        // An empty word is found in any string, so without this test one blank entry would reject
        // every name.
        return !word.empty() && name.find(word) != std::string::npos;
    });
    Record check;
    check.set("CHECK", ng ? 1 : 0);
    return Answer::rows(request, {check});
}

}  // namespace devserver::requests
