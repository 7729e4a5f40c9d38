-- member: members (chronic-disease and health-record patients) and their responsible doctors

CREATE TABLE IF NOT EXISTS member_master (
    cardNo varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    name varchar(20) COLLATE TSQL_CI,
    jkdano varchar(30) COLLATE TSQL_CI,
    ZrDoctor varchar(20) COLLATE TSQL_CI
);
