// The plain requests of the record tables: an API id with at most one decimal value as the "update"
// or the "where" text, sent for the current player. The reply is loaded by the reply routing.
#pragma once

class TableRequest {
public:
    static void send(int apiId);
    static void sendUpdate(int apiId, int value);
    static void sendWhere(int apiId, int value);

private:
    static void send(int apiId, const char* update, const char* where);
};
