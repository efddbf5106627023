<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>DirectoryEdit</name>
    <message>
        <source>Выберите папку с базами</source>
        <translation>Choose the folder of the databases</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TUVELMORA</name>
    <message>
        <source>Не могу сформировать список дат. Проверьте путь к базам</source>
        <translation>Cannot make the list of dates. Check the folder of the databases</translation>
    </message>
    <message>
        <source>Вывод информации из плейлиста</source>
        <translation>Playlist information</translation>
    </message>
    <message>
        <source>Построение отчета</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Считать &quot;отечественным&quot; языки</source>
        <translation>Languages counted as &quot;domestic&quot;</translation>
    </message>
    <message>
        <source>Выводить данные в интервале</source>
        <translation>Show data in the interval</translation>
    </message>
    <message>
        <source>Начиная с</source>
        <translation>Starting from</translation>
    </message>
    <message>
        <source>Последний час, включенный в отчет</source>
        <translation>The last hour included in the report</translation>
    </message>
    <message>
        <source>Для работы программы необходимо её устанавливать в папку с 
установленным Orvantis Office 
и иметь установленный MicroSoft Excel (2000-2003)</source>
        <translation>The program needs the database folder of
Orvantis Office (on the tab &quot;Settings&quot;)
and LibreOffice Calc to show the report</translation>
    </message>
    <message>
        <source>Путь к папке с базами</source>
        <translation>Folder of the databases</translation>
    </message>
    <message>
        <source>Название ТРК</source>
        <translation>Station name</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Город</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>ФИО ответственного</source>
        <translation>Responsible person</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Непредвиденная ошибка</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>Выберите дату плейлиста</source>
        <translation>Choose a playlist date</translation>
    </message>
</context>
<context>
    <name>UExcel</name>
    <message>
        <source>Не могу подсоедениться к MS Excel</source>
        <translation>Cannot connect to the spreadsheet application</translation>
    </message>
    <message>
        <source>Не могу подключиться к Excel !</source>
        <translation>Cannot reach the spreadsheet application!</translation>
    </message>
</context>
</TS>
