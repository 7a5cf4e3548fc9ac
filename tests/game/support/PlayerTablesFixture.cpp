#include "PlayerTablesFixture.h"

namespace playertables {

// Copies the records: moving them into the optional trips a false maybe-uninitialized warning of GCC 12.
void PlayerTablesFixture::script(int api, int list, Records records) {
    devserver::Script s;
    s.list = list;
    s.records = records;
    server->script(api, std::move(s));
}

}  // namespace playertables
