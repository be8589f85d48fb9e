CREATE TABLE Event (ID INTEGER, Page INTEGER, Col2 INTEGER, TitleStringID INTEGER, Audience INTEGER, StartYear INTEGER, StartMonth INTEGER, StartDay INTEGER, StartHour INTEGER, StartMinute INTEGER, EndYear INTEGER, EndMonth INTEGER, EndDay INTEGER, EndHour INTEGER, EndMinute INTEGER, Value1 INTEGER, Value2 INTEGER, Value3 INTEGER, Value4 INTEGER, BannerNumber INTEGER, Action INTEGER, ActionParam INTEGER, URL TEXT, KeepAfterClick INTEGER, ClickEventID INTEGER);
INSERT INTO Event VALUES (1, 1, 1, 4201, 3, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 0, 0, 0, 0, 1, 0, 0, '', 0, 11);
INSERT INTO Event VALUES (2, 2, 2, 4202, 1, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 4203, 4204, 4205, 4206, 2, 5, 0, '', 0, 2);
INSERT INTO Event VALUES (3, 1, 1, 4201, 3, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 0, 0, 0, 0, 3, 1, 1, '', 1, 0);
INSERT INTO Event VALUES (4, 2, 2, 4207, 2, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 4208, 0, 0, 0, 4, 6, 0, '', 1, 12);
INSERT INTO Event VALUES (5, 5, 1, 4201, 3, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 0, 0, 0, 0, 5, 0, 0, '', 1, 0);
INSERT INTO Event VALUES (6, 3, 1, 4201, 3, 2020, 1, 1, 0, 0, 2021, 1, 1, 0, 0, 0, 0, 0, 0, 6, 0, 0, '', 1, 0);
