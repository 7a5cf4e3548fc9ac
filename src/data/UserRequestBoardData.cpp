/*
 * Keeps the board of open requests, fills it by random draws from the catalogue and saves it as
 * one id per position. The board holds pointers to catalogue requests, so removing one here does
 * not delete it. initData restores the saved board or deals a new one; changeNewRequestItem and
 * rankUpNewRequestItem then swap or add requests and save again. Specials are placed at the front
 * and normal requests at the end, and the normal and special counts together limit the size when a
 * new request is drawn.
 */
#include "data/UserRequestBoardData.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "manager/LocalSaveData.h"

namespace {

// Position 2 gives the save key followed by "_2", so each position has its own entry.
std::string positionKey(int position) {
    return std::string(REQUEST_SAVE_KEY) + "_" + std::to_string(position);
}

RequestBoardMasterData* catalogue() {
    return RequestBoardMasterData::getInstance();
}

}  // namespace

int UserRequestBoardData::normalCount() {
    return SettingParamData::getValue(SETTING_REQUEST_NORMAL_NUM);
}

int UserRequestBoardData::specialCount() {
    return SettingParamData::getValue(SETTING_REQUEST_SPECIAL_NUM);
}

int UserRequestBoardData::playerLevel() {
    return UserData::getInstance()->getUserData()->LEVEL;
}

bool UserRequestBoardData::isSpecial(const Request* request) {
    return request->REQUEST_TYPE == REQUEST_TYPE_SPECIAL ||
           request->REQUEST_TYPE == REQUEST_TYPE_SPECIAL_FIRST;
}

// An index outside the board gives null, which saveData relies on for empty positions.
UserRequestBoardData::Request* UserRequestBoardData::getData(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return m_board[static_cast<std::size_t>(index)];
}

void UserRequestBoardData::push(Request* request) {
    if (request) m_board.push_back(request);
}

void UserRequestBoardData::pop() {
    if (!m_board.empty()) m_board.pop_back();
}

// Compares pointers, not ids; a request that is not on the board, or null, changes nothing.
void UserRequestBoardData::erase(const Request* request) {
    const auto found = std::find(m_board.begin(), m_board.end(), request);
    if (found != m_board.end()) m_board.erase(found);
}

void UserRequestBoardData::erase(int index) {
    if (index >= 0 && index < size()) m_board.erase(m_board.begin() + index);
}

bool UserRequestBoardData::isOnBoard(int id) const {
    return std::any_of(m_board.begin(), m_board.end(), [id](const Request* r) { return r->ID == id; });
}

void UserRequestBoardData::saveData() {
    LocalSaveData* store = LocalSaveData::getInstance();
    const int positions = normalCount() + specialCount();
    for (int position = 0; position < positions; ++position) {
        const Request* request = getData(position);
        // Empty positions are written as 0, otherwise an id saved earlier would come back on the
        // next load.
        store->saveIntegerData(positionKey(position).c_str(), request ? request->ID : 0);
    }
}

bool UserRequestBoardData::loadData() {
    m_board.clear();
    LocalSaveData* store = LocalSaveData::getInstance();
    const int positions = normalCount() + specialCount();
    for (int position = 0; position < positions; ++position) {
        const int id = store->getIntegerData(positionKey(position).c_str());
        // Empty positions are skipped, and push drops a null from the catalogue, so the board
        // closes up without gaps.
        if (id > 0) push(catalogue()->getRequestFromId(id));
    }
    return !m_board.empty();
}

// A board that loads empty is treated as a first start and dealt anew, then saved at once so that
// the next start finds the same requests.
void UserRequestBoardData::initData() {
    if (loadData()) return;
    initItems();
    saveData();
}

// The first-special type takes precedence; the ordinary special type is tried only when it yields
// nothing.
UserRequestBoardData::Request* UserRequestBoardData::drawSpecial(int level) const {
    if (Request* request = catalogue()->randomDataNearLevelFromType(REQUEST_TYPE_SPECIAL_FIRST, level))
        return request;
    return catalogue()->randomDataNearLevelFromType(REQUEST_TYPE_SPECIAL, level);
}

void UserRequestBoardData::initItems() {
    const int level = playerLevel();
    m_board.clear();
    // The special is pushed before the normal requests so that it stands in front.
    if (specialCount() > 0) push(drawSpecial(level));
    if (normalCount() >= 1) randomRequestItem(normalCount(), level);
}

// Does not check what is already on the board, so it relies on initItems having cleared it; a
// special there cannot clash, because only normal requests are drawn.
void UserRequestBoardData::randomRequestItem(int count, int level) {
    RequestBoardMasterData* requests = catalogue();
    const int lv = requests->getNearLevelFromType(REQUEST_TYPE_NORMAL, level);
    std::vector<Request*> candidates;
    long sum = 0;
    for (Request* request : requests->getDatas())
        if (request->REQUEST_TYPE == REQUEST_TYPE_NORMAL && request->LV == lv) {
            candidates.push_back(request);
            sum += request->WEIGHT;
        }
    // Weighted draws without repetition: each drawn candidate moves to the front part and leaves the pool.
    std::size_t drawn = 0;
    // Stops at the wanted count, when the candidates run out, or when no weight is left, which
    // would make the modulo below divide by zero.
    while (drawn < candidates.size() && static_cast<int>(drawn) < count && sum > 0) {
        long r = lrand48() % sum;
        std::size_t chosen = candidates.size();
        for (std::size_t j = drawn; j < candidates.size(); ++j) {
            r -= candidates[j]->WEIGHT;
            if (r <= 0) {
                chosen = j;
                break;
            }
        }
        if (chosen == candidates.size()) break;
        // With A, B, C and C drawn first, the order becomes C, B, A and the next draw looks at B
        // and A only. The sum loses C's weight to match the smaller pool.
        std::swap(candidates[drawn], candidates[chosen]);
        sum -= candidates[drawn]->WEIGHT;
        ++drawn;
    }
    for (std::size_t i = 0; i < drawn; ++i)
        push(candidates[i]);
}

UserRequestBoardData::Request* UserRequestBoardData::getNewRequestItem(int level) {
    return drawNewRequestItem(level, 0);
}

// A full board gives null. A missing special is drawn first; if the catalogue has none, a normal
// request takes the place. Normal candidates share the level chosen by the catalogue and exclude
// both excludedId and the ids already on the board.
UserRequestBoardData::Request* UserRequestBoardData::drawNewRequestItem(int level, int excludedId) {
    if (size() >= normalCount() + specialCount()) return nullptr;
    const int specials = static_cast<int>(
        std::count_if(m_board.begin(), m_board.end(), [](const Request* r) { return isSpecial(r); }));
    if (specialCount() > 0 && specials < specialCount()) {
        if (Request* request = drawSpecial(level)) return request;
    }
    RequestBoardMasterData* requests = catalogue();
    const int lv = requests->getNearLevelFromType(REQUEST_TYPE_NORMAL, level);
    std::vector<Request*> candidates;
    long sum = 0;
    for (Request* request : requests->getDatas())
        if (request->REQUEST_TYPE == REQUEST_TYPE_NORMAL && request->LV == lv && request->ID != excludedId &&
            !isOnBoard(request->ID)) {
            candidates.push_back(request);
            sum += request->WEIGHT;
        }
    // Covers an empty pool as well as one without weight, and keeps the modulo from dividing by
    // zero.
    if (sum <= 0) return nullptr;
    long r = lrand48() % sum;
    for (Request* request : candidates) {
        r -= request->WEIGHT;
        if (r <= 0) return request;
    }
    return nullptr;
}

// Specials go to the front and normal requests to the end, matching the order initItems deals.
// Null is ignored, so a failed draw can be passed straight in.
void UserRequestBoardData::place(Request* request) {
    if (!request) return;
    if (isSpecial(request)) {
        m_board.insert(m_board.begin(), request);
    } else {
        m_board.push_back(request);
    }
}

void UserRequestBoardData::changeNewRequestItem(int level, Request* done) {
    // Removing first lets a full board take its replacement; the completed request is kept out of the
    // normal draw so that it does not come straight back.
    erase(done);
    // done can still be read here because erase took only its pointer off the board. The save
    // follows even when nothing could be drawn, so the removal is kept.
    place(drawNewRequestItem(level, done ? done->ID : 0));
    saveData();
}

void UserRequestBoardData::rankUpNewRequestItem(int /*unused*/) {
    const int level = playerLevel();
    // Fills every free position: with 4 allowed and 2 on the board, up to 2 are added. Each pass
    // adds one request, so the loop ends when the board is full or a draw gives null. The level
    // comes from the player record, which must already hold the new one.
    while (Request* request = getNewRequestItem(level))
        place(request);
    saveData();
}
