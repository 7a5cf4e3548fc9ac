/*
 * Answers with the rows held for the request's API id, encoded under that catalogue's own list
 * rather than the request's.
 */
#include "devserver/World.h"
#include "devserver/requests/Handlers.h"

namespace devserver::requests {

Answer readCatalogue(World& world, const Request& request) {
    const Rows* rows = world.catalogue(request.api());
    if (!rows) return Answer::unknown(request, "no catalogue");
    return Answer::rowsInList(request, world.catalogueList(request.api()), *rows);
}

}  // namespace devserver::requests
