#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer checkReceipt(World& world, const Request& request) {
    // product id, order id, purchase token: a product of catalogue 1030 whose token was not used before
    // grants its tickets, and the price counts toward the month's total.
    const Record* product = nullptr;
    if (const Rows* tickets = world.catalogue(api::kMasterTicketItem))
        for (const Record& row : *tickets)
            if (row.text("ITEM_CORD") == request.updateText(0)) product = &row;
    if (!product) return Answer::refused(request, "unknown product " + request.updateText(0));
    const std::string& token = request.updateText(2);
    if (world.tokenUsed(token)) return Answer::ack(request, "token used before: no grant");
    if (request.apply) {
        world.useToken(token);
        Player& player = request.player();
        player.single("status").add("COIN", product->integer("ADD_COIN"));
        player.single("age").add("TOTAL", product->integer("PRICE"));
    }
    return Answer::ack(request);
}

Answer addTickets(World&, const Request& request) {
    request.player().single("status").add("COIN", request.update(0));
    return Answer::ack(request);
}

Answer saveAge(World&, const Request& request) {
    request.player().single("age").set("CHECK", request.update(0));
    return Answer::ack(request);
}

}  // namespace devserver::requests
