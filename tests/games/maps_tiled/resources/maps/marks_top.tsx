<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="marks_top" tilewidth="16" tileheight="16" tilecount="8" columns="4" objectalignment="topleft">
 <image source="marks.png" width="64" height="32"/>
</tileset>
