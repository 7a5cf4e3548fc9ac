// The requests standing on the player's request board, drawn on the device from the request catalogue
// and kept in the local store by board position. Holds pointers into the catalogue, which owns them.
#pragma once

#include <vector>

#include "data/RequestBoardMasterData.h"
#include "data/Singleton.h"

// Local integer keys "RequestSaveKey_<position>": the request id at that position, 0 for none.
constexpr const char* REQUEST_SAVE_KEY = "RequestSaveKey";

class UserRequestBoardData : public Singleton<UserRequestBoardData> {
public:
    using Request = _REQUEST_BOARD_MASTER_DATA_PARAM;

    const std::vector<Request*>& getDatas() const { return m_board; }
    int size() const { return static_cast<int>(m_board.size()); }
    Request* getData(int index) const;
    void push(Request* request);
    void pop();
    void clear() { m_board.clear(); }
    void erase(const Request* request);
    void erase(int index);

    // Stores every board position, 0 past the end of the board.
    void saveData();
    // Restores the stored board; ids the catalogue no longer has are dropped. Whether any came back.
    bool loadData();
    // The stored board, or a new one (then stored) when none is stored.
    void initData();
    // A new board: at most one special request, then the normal ones.
    void initItems();
    // Appends up to count different normal requests of the level nearest to level.
    void randomRequestItem(int count, int level);
    // One request for a board that is not full, or null.
    Request* getNewRequestItem(int level);
    // Replaces the completed request and stores the board.
    void changeNewRequestItem(int level, Request* done);
    // Fills the board up after a rank-up at the player's level and stores it; the argument is unused.
    void rankUpNewRequestItem(int unused);

private:
    friend class Singleton<UserRequestBoardData>;
    UserRequestBoardData() = default;

    static int normalCount();
    static int specialCount();
    static int playerLevel();
    static bool isSpecial(const Request* request);
    Request* drawSpecial(int level) const;
    Request* drawNewRequestItem(int level, int excludedId);
    bool isOnBoard(int id) const;
    // A special request goes first on the board, a normal one last.
    void place(Request* request);

    std::vector<Request*> m_board;
};
