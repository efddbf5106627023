<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="ru_RU">
<context>
    <name>DirectoryEdit</name>
    <message>
        <source>Выберите папку с базами</source>
        <translation>Виберіть теку з базами</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
</context>
<context>
    <name>TUVELMORA</name>
    <message>
        <source>Не могу сформировать список дат. Проверьте путь к базам</source>
        <translation>Не можу скласти список дат. Перевірте шлях до баз</translation>
    </message>
    <message>
        <source>Вывод информации из плейлиста</source>
        <translation>Виведення інформації з плейлиста</translation>
    </message>
    <message>
        <source>Построение отчета</source>
        <translation>Побудова звіту</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Виконати</translation>
    </message>
    <message>
        <source>Считать &quot;отечественным&quot; языки</source>
        <translation>Вважати &quot;вітчизняними&quot; мови</translation>
    </message>
    <message>
        <source>Выводить данные в интервале</source>
        <translation>Виводити дані в інтервалі</translation>
    </message>
    <message>
        <source>Начиная с</source>
        <translation>Починаючи з</translation>
    </message>
    <message>
        <source>Последний час, включенный в отчет</source>
        <translation>Остання година, включена до звіту</translation>
    </message>
    <message>
        <source>Для работы программы необходимо её устанавливать в папку с 
установленным Orvantis Office 
и иметь установленный MicroSoft Excel (2000-2003)</source>
        <translation>Для роботи програми потрібна тека з базами
Orvantis Office (вкладка «Налаштування»),
а для показу звіту — LibreOffice Calc</translation>
    </message>
    <message>
        <source>Путь к папке с базами</source>
        <translation>Шлях до теки з базами</translation>
    </message>
    <message>
        <source>Название ТРК</source>
        <translation>Назва ТРК</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Город</source>
        <translation>Місто</translation>
    </message>
    <message>
        <source>ФИО ответственного</source>
        <translation>ПІБ відповідальної особи</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Непредвиденная ошибка</source>
        <translation>Непередбачена помилка</translation>
    </message>
    <message>
        <source>Выберите дату плейлиста</source>
        <translation>Виберіть дату плейлиста</translation>
    </message>
</context>
<context>
    <name>UExcel</name>
    <message>
        <source>Не могу подсоедениться к MS Excel</source>
        <translation>Не можу з&apos;єднатися з табличним редактором</translation>
    </message>
    <message>
        <source>Не могу подключиться к Excel !</source>
        <translation>Не можу під&apos;єднатися до табличного редактора!</translation>
    </message>
</context>
</TS>
